/*
 * Asks for a date, a time or both in modal dialogs and returns the answer as an optional. pickDate
 * and pickTime each build a dialog, run it with exec and read the chosen value before deleting it;
 * pick runs them one after the other and joins the results. Since exec runs its own event loop,
 * the parent can vanish meanwhile, so a QPointer is checked after each dialog before anything of
 * it is touched.
 */
#include "widgets/datum_uhrzeit_picker.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/icons.h"
#include "widgets/theme_colors.h"

namespace {

// "Abbrechen" left of the main action, as in every dialog of the program; Enter accepts, Escape
// cancels.
void addButtons(QDialog &dialog, QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), &dialog);
    cancel->setProperty("role", QStringLiteral("text"));
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setProperty("role", QStringLiteral("primary"));
    // The default button takes an Enter that the focused widget does not use itself, such as one
    // pressed in the spin boxes of the time dialog.
    ok->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(ok);
    layout->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
}

}  // namespace

std::optional<QDate> DatumUhrzeitPicker::pickDate(QWidget *parent, const QDate &proposal, const QDate &earliest,
                                                  const QDate &latest)
{
    // On the heap: should the screen close while the dialog is open, it takes the dialog with it,
    // which a dialog on the stack would not survive.
    const QPointer<QDialog> guard = new QDialog(parent);
    QDialog &dialog = *guard;
    dialog.setWindowTitle(QStringLiteral("Datum wählen"));
    dialog.setObjectName(QStringLiteral("datumDialog"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *calendar = new QCalendarWidget(&dialog);
    calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The range reaches the proposal: a service recorded before 2020 keeps its date when it is edited.
    const bool valid = proposal.isValid();
    // For a proposal of 14 May 2019 and the default limits, the calendar runs from that day to 1
    // January 2100. An invalid proposal must stay out of the comparison, since it sorts before
    // every real date.
    calendar->setDateRange(valid ? std::min(earliest, proposal) : earliest,
                           valid ? std::max(latest, proposal) : latest);
    // Set after the range, because the calendar forces a selected date into the range it has at
    // that moment.
    calendar->setSelectedDate(proposal);
    calendar->setAccessibleName(QStringLiteral("Datum"));
    // Saturdays and Sundays in the theme's red (the calendar's own pure red is too faint on the dark
    // theme), the month arrows as the program's own symbols in the colour of the month bar's text.
    const ThemeColors &colors = ThemeColors::current();
    QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Saturday);
    weekend.setForeground(colors.destructive);
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    const QColor onBar = colors.dark ? QColor(Qt::black) : QColor(Qt::white);
    const struct
    {
        const char *objectName;
        const char *icon;
        QString name;
    } arrows[] = {{"qt_calendar_prevmonth", "chevron_left", QStringLiteral("Vorheriger Monat")},
                  {"qt_calendar_nextmonth", "chevron_right", QStringLiteral("Nächster Monat")}};
    for (const auto &arrow : arrows) {
        // These are object names inside QCalendarWidget, not part of its interface. Should a Qt
        // version name the buttons differently, findChild gives null and the arrows keep their
        // standard look.
        if (auto *button = calendar->findChild<QToolButton *>(QLatin1String(arrow.objectName))) {
            button->setIcon(Icons::icon(QLatin1String(arrow.icon), onBar));
            button->setAccessibleName(arrow.name);
            button->setToolTip(arrow.name);
        }
    }
    calendar->setMinimumSize(340, 260);
    layout->addWidget(calendar);
    addButtons(dialog, layout);
    // Enter or a double click on a day chooses it.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    calendar->setFocus();
    const int answer = dialog.exec();
    // A null guard means that the dialog was destroyed together with its parent while exec ran;
    // dialog and calendar then refer to freed objects and must not be used.
    if (!guard)
        return std::nullopt;
    // Read before the delete, as the calendar is a child of the dialog and goes with it. The
    // delete comes before the test of the answer, so a cancelled dialog is freed too.
    const QDate chosen = calendar->selectedDate();
    delete guard.data();
    if (answer != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}

std::optional<QTime> DatumUhrzeitPicker::pickTime(QWidget *parent, const QTime &proposal)
{
    const QPointer<QDialog> guard = new QDialog(parent);
    QDialog &dialog = *guard;
    dialog.setWindowTitle(QStringLiteral("Uhrzeit wählen"));
    dialog.setObjectName(QStringLiteral("uhrzeitDialog"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    auto *hourLabel = new QLabel(QStringLiteral("Stunde"), &dialog);
    auto *minuteLabel = new QLabel(QStringLiteral("Minute"), &dialog);
    hourLabel->setProperty("role", QStringLiteral("fieldLabel"));
    minuteLabel->setProperty("role", QStringLiteral("fieldLabel"));
    auto *hour = new QSpinBox(&dialog);
    hour->setObjectName(QStringLiteral("stunde"));
    hour->setRange(0, 23);
    // Stepping up from 23 leads to 0, and from 59 to 0 for the minutes. The boxes are independent:
    // a minute that wraps does not change the hour.
    hour->setWrapping(true);
    // An invalid time reports -1 as its hour and minute, so the dialog starts at 0:00 instead.
    hour->setValue(proposal.isValid() ? proposal.hour() : 0);
    auto *minute = new QSpinBox(&dialog);
    minute->setObjectName(QStringLiteral("minute"));
    minute->setRange(0, 59);
    minute->setWrapping(true);
    minute->setValue(proposal.isValid() ? proposal.minute() : 0);
    hourLabel->setBuddy(hour);
    minuteLabel->setBuddy(minute);
    hour->setAccessibleName(QStringLiteral("Stunde"));
    minute->setAccessibleName(QStringLiteral("Minute"));
    // Roomy arrow buttons beside the number, so that they can be hit with the mouse.
    for (QSpinBox *box : {hour, minute}) {
        box->setMinimumWidth(110);
        box->setAlignment(Qt::AlignRight);
        box->setStyleSheet(QStringLiteral(
            "QSpinBox { padding-right: 30px; font-size: 14pt; }"
            "QSpinBox::up-button { subcontrol-origin: padding; subcontrol-position: top right; width: 26px; }"
            "QSpinBox::down-button { subcontrol-origin: padding; subcontrol-position: bottom right; width: 26px; }"));
    }
    dialog.setMinimumWidth(300);
    grid->addWidget(hourLabel, 0, 0);
    grid->addWidget(minuteLabel, 0, 1);
    grid->addWidget(hour, 1, 0);
    grid->addWidget(minute, 1, 1);
    layout->addLayout(grid);
    addButtons(dialog, layout);
    hour->setFocus();
    hour->selectAll();
    const int answer = dialog.exec();
    // As in pickDate, the spin boxes may be read only while the dialog still exists.
    if (!guard)
        return std::nullopt;
    const QTime chosen(hour->value(), minute->value(), 0);
    delete guard.data();
    if (answer != QDialog::Accepted)
        return std::nullopt;
    return chosen;
}

std::optional<QDateTime> DatumUhrzeitPicker::pick(QWidget *parent, const QDateTime &proposal, const QDate &earliest,
                                                  const QDate &latest)
{
    // Watches the parent across both dialogs, so that the time dialog is not opened on a destroyed
    // widget. The parent must not be null, since a null guard counts as a parent that went away.
    const QPointer<QWidget> guard(parent);
    const std::optional<QDate> date = pickDate(parent, proposal.date(), earliest, latest);
    if (!date || !guard)
        return std::nullopt;
    const std::optional<QTime> time = pickTime(parent, proposal.time());
    // Cancelling the time also drops the date already chosen; there is no half result.
    if (!time || !guard)
        return std::nullopt;
    // A proposal of 14:37:25 accepted unchanged comes back as 14:37:00, in local time.
    return QDateTime(*date, QTime(time->hour(), time->minute(), 0));
}
