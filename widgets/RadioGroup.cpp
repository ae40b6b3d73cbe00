#include "RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace widgets {

RadioGroup::RadioGroup(QWidget* parent) : RadioGroup(QString(), parent) {}

RadioGroup::RadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(8, 4, 8, 4);
    layout_->setSpacing(0);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { buttonClicked(id); });
}

void RadioGroup::setItems(const QStringList& items) {
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
    items_ = items;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_[i], this);
        group_->addButton(b, i);
        // Items spread over the group's height, as a classic radio group lays them out.
        layout_->addWidget(b, 1);
        buttons_.append(b);
    }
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
