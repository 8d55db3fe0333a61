#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

// What a screen reader needs of a screen, checked on the widget tree: every input and button has a
// name, and every input a visible label pointing at it.
namespace AccessibilityChecks {

struct Result
{
    int controls = 0;          // inputs and buttons looked at
    QStringList unnamed;       // class names of controls without a name
    QStringList withoutLabel;  // names of inputs no label points at
};

inline Result check(QWidget *root)
{
    Result result;
    const auto widgets = root->findChildren<QWidget *>();
    const auto labels = root->findChildren<QLabel *>();
    for (QWidget *w : widgets) {
        const bool input =
            qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w);
        if (!input && !qobject_cast<QAbstractButton *>(w))
            continue;
        // The line edit inside an editable drop-down is announced with the drop-down.
        if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        ++result.controls;
        QString name = w->accessibleName();
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && name.isEmpty())
            name = button->text();
        if (name.trimmed().isEmpty())
            result.unnamed << QString::fromLatin1(w->metaObject()->className());
        if (!input)
            continue;
        bool hasBuddy = false;
        for (QLabel *label : labels)
            hasBuddy = hasBuddy || label->buddy() == w;
        if (!hasBuddy)
            result.withoutLabel << name;
    }
    return result;
}

}  // namespace AccessibilityChecks
