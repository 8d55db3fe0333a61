#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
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

// Which widgets to look at: all of them (also those of pages not shown yet), or only those shown.
enum class Scope
{
    All,
    Shown
};

inline Result check(QWidget *root, Scope scope = Scope::All)
{
    Result result;
    const auto widgets = root->findChildren<QWidget *>();
    const auto labels = root->findChildren<QLabel *>();
    for (QWidget *w : widgets) {
        if (scope == Scope::Shown && !w->isVisibleTo(root))
            continue;
        const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                           qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w);
        if (!input && !qobject_cast<QAbstractButton *>(w))
            continue;
        // The line edit inside an editable drop-down or a number field is announced with it.
        if (qobject_cast<QLineEdit *>(w) &&
            (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget())))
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
