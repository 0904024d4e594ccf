#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QVBoxLayout;

// A radio group (rbx): a group box whose radio buttons, named <group>0, <group>1, ...,
// are its items in order. clicked() reports the user's choice and every setIndex().
class RadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
public:
    RadioGroup(const QString& name, const QString& caption, const QStringList& items, QWidget* parent);

    // The captions of the buttons; a language script replaces them as the group's entries.
    QStringList items() const;
    void setItems(const QStringList& items);

    int index() const;
    // Selects the item and runs the click handler, as the user's choice would.
    void setIndex(int index);
    // The buttons sit in the first row; more controls can go below them.
    QVBoxLayout* contentLayout() const { return m_layout; }

signals:
    void clicked(int index);

private:
    QButtonGroup* m_buttons;
    QVBoxLayout* m_layout;
};
