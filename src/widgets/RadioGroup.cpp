/*
 * Builds a group box whose radio buttons are registered in a QButtonGroup with their positions as
 * ids; index, setIndex and the items property all work through those ids, and the group's
 * idClicked signal is forwarded as clicked.
 */
#include "widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString& name, const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this)), m_layout(new QVBoxLayout(this))
{
    setObjectName(name);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        // Button i is named group name plus i and has id i, so the button found by name and the
        // one found by index are the same.
        button->setObjectName(name + QString::number(i));
        m_buttons->addButton(button, i);
        row->addWidget(button);
    }
    // The stretch keeps the buttons packed at the left of the row instead of spreading them across
    // the box.
    row->addStretch(1);
    m_layout->addLayout(row);
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

int RadioGroup::index() const
{
    // Gives -1 while no button is checked.
    return m_buttons->checkedId();
}

void RadioGroup::setIndex(int index)
{
    // An index with no button, such as -1 or one past the last item, is ignored and emits nothing.
    if (QAbstractButton* button = m_buttons->button(index)) {
        button->setChecked(true);
        // Emitted by hand, because setChecked does not fire idClicked, which only follows clicks.
        emit clicked(index);
    }
}

QStringList RadioGroup::items() const
{
    QStringList captions;
    for (QAbstractButton* button : m_buttons->buttons())
        captions.append(button->text());
    return captions;
}

void RadioGroup::setItems(const QStringList& items)
{
    // Entries beyond the last button are skipped, and buttons without an entry keep their
    // captions; the number of buttons never changes.
    for (int i = 0; i < items.size(); ++i) {
        if (QAbstractButton* button = m_buttons->button(i))
            button->setText(items.at(i));
    }
}
