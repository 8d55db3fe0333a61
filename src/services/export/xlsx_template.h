#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

// A workbook opened from bytes and changed in place: the remuneration export copies the template's
// sheet once per employer and writes into the copies. Only what is changed is parsed and written
// anew; every other part of the file is carried over byte for byte.
//
// The parts that describe the sheets stay consistent with each other after every step:
// workbook.xml (sheets, active tab, sheet-scoped names), its relationships, [Content_Types].xml and
// the sheet titles in docProps/app.xml. Styles are never changed in place: a cell that needs a
// border gets a new style made from its old one, so other cells sharing the old style keep it.
//
// Every failure (a damaged file, a missing part, an unknown sheet, a bad cell address) is thrown
// as std::runtime_error with a German message.
class XlsxTemplate
{
public:
    static XlsxTemplate open(const QByteArray &bytes);

    XlsxTemplate(XlsxTemplate &&other) noexcept;
    XlsxTemplate &operator=(XlsxTemplate &&other) noexcept;
    ~XlsxTemplate();

    QStringList sheetNames() const;
    int sheetCount() const;
    // The index of the sheet with this name (ignoring case, as spreadsheets do), or -1.
    int sheetIndex(const QString &name) const;
    // The workbook's default sheet: the active tab when the workbook names one, else the sheet
    // "Tabelle1"; -1 when there is neither.
    int defaultSheet() const;

    // Appends a copy of the sheet under a new name and returns its index. The name must be a valid
    // sheet name not yet taken.
    int copySheet(int source, const QString &newName);
    // Gives a sheet a new name not yet taken by another sheet.
    void renameSheet(int index, const QString &newName);
    // Removes a sheet with its part; the last sheet cannot be removed.
    void deleteSheet(int index);
    // Makes this sheet the one shown on opening and the only selected tab.
    void setActiveSheet(int index);
    int activeSheet() const;

    // Cell values by A1 address. The cell's style stays as it is.
    void setText(int sheet, const QString &cell, const QString &text);
    void setNumber(int sheet, const QString &cell, double value);
    // The serial number of the calendar date (the local date, no time of day).
    void setDate(int sheet, const QString &cell, const QDate &date);
    // A formula (without "=") with the result it has now, so that programs that do not recalculate
    // show the right value; a result that is not finite is stored as the error "#DIV/0!".
    void setFormula(int sheet, const QString &cell, const QString &formula, double result);
    // The number in a cell, or none for a missing, empty or non-numeric cell.
    std::optional<double> number(int sheet, const QString &cell) const;

    // The style index of a cell: -1 when the cell does not exist, 0 for the default style.
    int cellStyle(int sheet, const QString &cell) const;
    void setCellStyle(int sheet, const QString &cell, int style);
    // A new style equal to the given one but with a thin border on all four sides (one per source
    // style, made on first use).
    int borderedStyle(int style);

    QByteArray encode() const;

private:
    struct Entry
    {
        QString name;
        QByteArray data;
    };
    struct Sheet
    {
        QString name;
        QString relId;
        QString part;  // "xl/worksheets/sheet1.xml"
    };

    XlsxTemplate();

    pugi::xml_document &doc(const QString &part) const;
    pugi::xml_node cellNode(int sheet, const QString &cell, bool create) const;
    pugi::xml_node writableCell(int sheet, const QString &cell);
    void checkSheet(int sheet) const;
    void readSheets();
    void updateAppTitles();
    QString uniquePartName() const;
    QString uniqueRelId() const;

    QList<Entry> m_entries;
    mutable QHash<QString, std::shared_ptr<pugi::xml_document>> m_docs;
    QList<Sheet> m_sheets;
    QString m_workbookPart;
    QString m_workbookRelsPart;
    QHash<int, int> m_borderClones;
    int m_thinBorder = -1;
    bool m_date1904 = false;
};
