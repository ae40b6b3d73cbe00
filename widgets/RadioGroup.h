#pragma once
// A captioned group of radio items, one of which (or none) is selected.
//
// setItemIndex() from the program fires nothing. When the operator selects another item
// (mouse or keys), itemIndex() changes first and then onClick fires; selecting the item
// that is already selected fires nothing. New items keep the index while it is still an
// item, else the last item is selected (none when there are no items).
// The items share the group's height below its caption evenly, as a classic radio group
// places them, so a group drawn for a small font keeps every item whole.

#include <QGroupBox>
#include <QList>
#include <QStringList>

#include "Events.h"

class QButtonGroup;
class QRadioButton;

namespace widgets {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);
    RadioGroup(const QString& caption, QWidget* parent);

    QString caption() const { return title(); }
    void setCaption(const QString& text) { setTitle(text); }

    QStringList items() const { return items_; }
    void setItems(const QStringList& items);

    // -1 = none; an index outside the items selects none.
    int itemIndex() const { return itemIndex_; }
    void setItemIndex(int index);

    // The radio button of an item (for layouts and tests), nullptr outside the items.
    QRadioButton* button(int index) const;

    toolkit::NotifyEvent onClick;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeItems();
    void showIndex();
    void buttonClicked(int index);

    QStringList items_;
    int itemIndex_ = -1;
    QButtonGroup* group_;
    QList<QRadioButton*> buttons_;
};

} // namespace widgets
