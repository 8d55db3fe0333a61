#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The choice every export screen starts with: for whom ("für:" and the musician's address), for
// which employers (one tick per employer) and for which period, either two free moments
// ("Zeitraum") or one calendar year ("Jahr"). It holds the choice and shows it; loading the data
// and the export itself stay with the screen.
//
// The screens differ in what a switch between "Zeitraum" and "Jahr" does to an earlier choice;
// each screen hands in its own rule.
class ExportAuswahl : public QWidget
{
    Q_OBJECT
public:
    enum class Modus
    {
        Zeitraum,
        Jahr
    };

    // What switching the segment does besides changing the mode. The chosen year is always cleared.
    enum class Umschaltregel
    {
        // Start and end stay, so the date fields show the bounds of a year chosen before.
        GrenzenBehalten,
        // Start and end are cleared as well: the period starts open.
        GrenzenLeeren,
    };

    // Asks the user for a moment (date, then time); none when cancelled. The default shows the
    // program's date and time pickers.
    using Picker = std::function<std::optional<QDateTime>(QWidget *parent, const QDateTime &proposal)>;

    static inline const QString kAnzeigeMuster = QStringLiteral("d. MMMM yyyy HH:mm");

    explicit ExportAuswahl(Umschaltregel regel, QWidget *parent = nullptr);

    // "für:" and, indented, the three lines of the address (a missing value gives an empty line).
    void setBenutzer(const QString &name, const QString &strasse, const QString &ort);
    QStringList benutzerZeilen() const;

    // One row per employer with a check box and the name (a click on either toggles); all unticked.
    void setGemeinden(const QStringList &namen);
    int gemeindeAnzahl() const;
    // One flag per employer, in the order given to setGemeinden.
    QList<bool> auswahl() const;
    bool irgendeineAusgewaehlt() const;
    void setAusgewaehlt(int index, bool ausgewaehlt);
    QCheckBox *gemeindeCheckBox(int index) const;
    QLabel *gemeindeLabel(int index) const;

    Modus modus() const { return m_modus; }
    // As a click on the segment: applies the screen's rule when the mode changes.
    void setModus(Modus modus);
    Umschaltregel umschaltregel() const { return m_regel; }

    // The period bounds as local moments, none for an open side.
    std::optional<QDateTime> ab() const { return m_ab; }
    std::optional<QDateTime> bis() const { return m_bis; }
    void setAb(const std::optional<QDateTime> &ab);
    void setBis(const std::optional<QDateTime> &bis);
    // The bounds as milliseconds since 1 January 1970, as the export queries take them.
    std::optional<qint64> abMs() const;
    std::optional<qint64> bisMs() const;
    // Both bounds set and the end before the start; equal bounds are a valid period.
    bool zeitraumUngueltig() const;
    // Why an export cannot start with this choice: no employer ticked ("Es wurde kein Dienstgeber
    // ausgewählt.") or the end before the start ("Zeitraum ist ungültig !!"); none when it can.
    std::optional<QString> hinderungsgrund() const;
    // A year is chosen in mode "Jahr": the end bound then belongs to a service's start, so that a
    // service counts in the year it starts in (a New Year's Eve service would otherwise be in no year).
    bool bisAufBeginn() const;

    // The years offered by "Jahr auswählen:" run from minYear up to maxYear + 1.
    void setJahrBereich(int minYear, int maxYear);
    QList<int> angeboteneJahre() const;
    std::optional<int> jahr() const { return m_jahr; }
    // As a choice in the dropdown: sets the year and the bounds 1 January 00:00:00.000 to
    // 31 December 23:59:59.999 (local time). None clears the year only.
    void setJahr(std::optional<int> jahr);

    void setPicker(Picker picker);

    // Shows only the choice of the period ("Zeitraum" or "Jahr"), without the address block and
    // the employers, for screens that take the musician's services of every employer.
    void setNurZeitraum(bool nurZeitraum);

    // The controls, for the screens' focus order and for tests.
    QAbstractButton *zeitraumButton() const;
    QAbstractButton *jahrButton() const;
    QLineEdit *abFeld() const { return m_abFeld; }
    QLineEdit *bisFeld() const { return m_bisFeld; }
    QToolButton *abLeeren() const { return m_abLeeren; }
    QToolButton *bisLeeren() const { return m_bisLeeren; }
    QComboBox *jahrAuswahl() const { return m_jahrAuswahl; }

signals:
    // Any change of the choice: a tick, the mode, a bound or the year.
    void geaendert();
    void modusGeaendert(ExportAuswahl::Modus modus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *baueDatumFeld(const QString &label, QLineEdit *&feld, QToolButton *&leeren);
    void waehleMoment(bool ende);
    void zeigeAuswahl();
    void styleSegmente();

    Umschaltregel m_regel;
    Modus m_modus = Modus::Zeitraum;
    std::optional<QDateTime> m_ab;
    std::optional<QDateTime> m_bis;
    std::optional<int> m_jahr;
    int m_minJahr;
    int m_maxJahr;
    Picker m_picker;
    bool m_styling = false;

    QList<QLabel *> m_benutzerZeilen;
    // The address block and the employers with their labels and dividers.
    QList<QWidget *> m_empfaengerTeile;
    QVBoxLayout *m_gemeindenLayout;
    QList<QCheckBox *> m_checkBoxen;
    QList<QLabel *> m_namen;
    QButtonGroup *m_segmente;
    QPushButton *m_zeitraum;
    QPushButton *m_jahrSegment;
    QWidget *m_zeitraumBereich;
    QWidget *m_jahrBereich;
    QLineEdit *m_abFeld = nullptr;
    QLineEdit *m_bisFeld = nullptr;
    QToolButton *m_abLeeren = nullptr;
    QToolButton *m_bisLeeren = nullptr;
    QComboBox *m_jahrAuswahl;
};
