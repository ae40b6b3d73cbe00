#include "RadioGroup.h"

#include <algorithm>

#include <QButtonGroup>
#include <QEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace widgets {

RadioGroup::RadioGroup(QWidget* parent) : RadioGroup(QString(), parent) {}

RadioGroup::RadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { buttonClicked(id); });
}

void RadioGroup::setItems(const QStringList& items) {
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
    items_ = items;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_[i], this);
        group_->addButton(b, i);
        b->show();
        buttons_.append(b);
    }
    placeItems();
    if (itemIndex_ >= items_.size()) itemIndex_ = int(items_.size()) - 1;
    showIndex();
}

void RadioGroup::setItemIndex(int index) {
    itemIndex_ = index >= 0 && index < items_.size() ? index : -1;
    showIndex();
}

QRadioButton* RadioGroup::button(int index) const {
    return index >= 0 && index < buttons_.size() ? buttons_[index] : nullptr;
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    placeItems();
}

void RadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) placeItems();
}

void RadioGroup::placeItems() {
    if (buttons_.isEmpty()) return;
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect caption = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const QRect inside = contentsRect();
    // Inside the frame where the items fit there; a group drawn for a smaller font gives
    // them the band from right under the caption text instead.
    const int count = int(buttons_.size());
    int top = inside.top() + 1;
    const int bottom = height() - 1;
    const int needed = std::max(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, buttons_[0]),
                                buttons_[0]->fontMetrics().height());
    if ((bottom - top) / count < needed) top = std::min(top, caption.bottom() + 1);
    const int slot = std::max(0, bottom - top) / count;
    const int left = inside.left() + 5;
    const int width = std::max(0, inside.right() - 2 - left);
    for (int i = 0; i < count; ++i) {
        QRadioButton* b = buttons_[i];
        const int h = std::min(slot, b->sizeHint().height());
        b->setGeometry(left, top + i * slot + (slot - h) / 2, width, h);
    }
}

void RadioGroup::showIndex() {
    // An exclusive group cannot uncheck its checked button.
    group_->setExclusive(false);
    for (int i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(i == itemIndex_);
    group_->setExclusive(true);
}

void RadioGroup::buttonClicked(int index) {
    if (index == itemIndex_) return;
    itemIndex_ = index;
    toolkit::guarded([this] { toolkit::fire(onClick, this); });
}

} // namespace widgets
