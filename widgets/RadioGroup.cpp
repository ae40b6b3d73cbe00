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
    // The items share the frame's inner area, each whole: evenly spaced where they fit,
    // closer where they do not, so that the boxes of neighbours overlap by the blank
    // margin around their indicators and texts, never across the frame's line. Only an
    // area too low for the texts one under the other gives them the band from right under
    // the caption.
    const QRect inside = contentsRect();
    const int count = int(buttons_.size());
    const int text = buttons_[0]->fontMetrics().height();
    const int needed = std::max(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, buttons_[0]), text);
    int top = inside.top();
    int room = inside.height();
    if ((count - 1) * text + needed > room) {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        const QRect caption = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
        top = std::min(top, caption.bottom() + 1);
        room = std::max(0, height() - 1 - top);
    }
    const int left = inside.left() + 5;
    const int width = std::max(0, inside.right() - 2 - left);
    for (int i = 0; i < count; ++i) {
        QRadioButton* b = buttons_[i];
        const int h = std::min(room, std::max(needed, std::min(room / count, b->sizeHint().height())));
        // Item i's box starts i/(count-1) of the way down the room left below one item.
        const int at = count * h <= room ? top + i * (room / count) + (room / count - h) / 2
                                         : top + (count > 1 ? i * (room - h) / (count - 1) : 0);
        b->setGeometry(left, at, width, h);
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
