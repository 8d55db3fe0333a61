#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <optional>

#include "app/screen_context.h"
#include "controllers/drop_down_entgelte.h"
#include "controllers/drop_down_gemeinde.h"
#include "controllers/editable_text.h"
#include "models/row_map.h"

class DienstFormFieldsWidget;
class DropdownField;
class QLabel;
class QPushButton;
class ScreenScaffold;
struct ThemeColors;

// "/dienst_edit_seite": changes one recorded service, the one whose id the service list wrote into
// zuBearbeitendeDienstIdProvider. Employer, pay entry, start, end, kilometres and remark can be
// changed (not the musician); "Änderungen\n Speichern" writes the service back and returns to the
// list, which then reloads.
class DienstEditSeite : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kGeaendert = QStringLiteral("Dienst wurde geändert");
    static inline const QString kNichtGeaendert = QStringLiteral("Der Diensteinsatz konnte nicht geändert werden.");
    static inline const QString kBeginnFehlt = QStringLiteral("Dienstbeginn festlegen!");
    static inline const QString kEndeFehlt = QStringLiteral("Irgendwann muss auch einmal Schluss sein😎");
    static inline const QString kKeinDienst = QStringLiteral("data");

    explicit DienstEditSeite(ScreenContext context, QWidget *parent = nullptr);

    // "Diensteinsatz von <musician>\nbei <employer>\nvon <start>\nbis <end>\n<kind of service>"
    static QString dienstInfo(const RowMap &row);
    // The pay groups of this screen: "A" purple, "B" orange, "C" green, every other group brown; in
    // the dark theme lightened until they read on the dark surface.
    static QColor gruppenFarbe(const QString &gruppe, const ThemeColors &theme);

    void reset();
    void save();

    const std::optional<RowMap> &dienstZeile() const { return m_zeile; }
    const std::optional<QDateTime> &dienstBeginn() const { return m_beginn; }
    const std::optional<QDateTime> &dienstEnde() const { return m_ende; }
    void setDienstBeginn(const std::optional<QDateTime> &beginn);
    void setDienstEnde(const std::optional<QDateTime> &ende);
    qint64 gemeindeId() const { return m_gemeindeId; }
    qint64 entgeltId() const { return m_entgeltId; }

    QLabel *header() const { return m_header; }
    DropdownField *gemeindeDropdown() const { return m_gemeinde; }
    DropdownField *entgeltDropdown() const { return m_entgelt; }
    DienstFormFieldsWidget *formFields() const { return m_fields; }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *saveButton() const { return m_save; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void load();
    void applyRow();
    void rebuild();

    ScreenContext m_ctx;
    ScreenScaffold *m_scaffold = nullptr;
    QLabel *m_header = nullptr;
    DropdownField *m_gemeinde = nullptr;
    DropdownField *m_entgelt = nullptr;
    DienstFormFieldsWidget *m_fields = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_save = nullptr;
    EditableText m_kmText;
    EditableText m_bemerkungText;

    std::optional<RowMap> m_zeile;
    QString m_info;
    qint64 m_gemeindeId = 0;
    qint64 m_entgeltId = 0;
    std::optional<QDateTime> m_beginn;
    std::optional<QDateTime> m_ende;
    QList<DropDownGemeinde> m_gemeindeItems;
    QList<DropDownEntgelte> m_entgeltItems;
    bool m_showDateErrors = false;
    bool m_themeRefreshPending = false;
};
