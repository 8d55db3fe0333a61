/*
 * Edits an XLSX package in memory and writes it out again. open() loads the zip entries into
 * m_entries; doc() parses a part when it is first asked for and keeps the tree in m_docs, which
 * from then on stands for that part. encode() writes those trees and passes the bytes of the
 * remaining entries through unchanged. m_sheets mirrors the workbook's tab order, and sheet
 * numbers are positions in it, so deleting a sheet shifts the later ones. Adding or deleting a
 * sheet must keep workbook, relationships, content types, entries and m_sheets in step.
 */
#include "services/export/xlsx_template.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>

#include "services/export/zip_api.h"

namespace {

const QString kContentTypes = QStringLiteral("[Content_Types].xml");
const QString kAppProps = QStringLiteral("docProps/app.xml");
// Relationship types are compared character by character. This one and the content type below are
// also written for each copied sheet.
const char *kWorksheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char *kWorksheetContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char *kOfficeDocumentType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char *kCalcChainType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";

// Marked noreturn so that code after a failed check may rely on the condition without a further
// branch.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// pugixml copies the characters it is given, so callers may pass c_str() of this temporary.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

// pugixml returns "" for a missing attribute or node, so callers get an empty string and need no
// check of their own.
QString qs(const char *text)
{
    return QString::fromUtf8(text);
}

// Characters XML 1.0 cannot carry are left out; a name or remark could contain them.
QString xmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 || u == 0x09 || u == 0x0A || u == 0x0D)
            out += c;
    }
    return out;
}

// Takes the shortest digits that read back as the same double: 0.1 stays "0.1" and is not spelled
// out to seventeen digits.
QString zahl(double value)
{
    // Independent of the C library's locale: always a point, never a comma.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// "B23" -> column 2, row 23.
struct Address
{
    // Columns and rows both count from 1, as in the sheet.
    int column = 0;
    int row = 0;
};

// Accepts a plain upper-case address; "b23", "$B$23", "B0" or a range throws. Columns are base 26
// without a zero digit: "AB" gives 1 * 26 + 2 = 28. At most seven row digits are allowed, so the
// conversion to int cannot overflow.
Address parseAddress(const QString &cell)
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Z]{1,3})([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch m = pattern.match(cell);
    if (!m.hasMatch())
        fail(QStringLiteral("Ungültige Zelladresse: %1").arg(cell));
    Address a;
    for (const QChar c : m.captured(1))
        a.column = a.column * 26 + (c.unicode() - 'A' + 1);
    a.row = m.captured(2).toInt();
    return a;
}

// The inverse of the column part of parseAddress(). For 28, rest is 27 % 26 = 1, giving "B", and
// 27 / 26 = 1 remains, giving "A" in front: "AB". Subtracting 1 first makes 26 come out as "Z" and
// not as a carry. Zero gives an empty name.
QString columnName(int column)
{
    QString name;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        name.prepend(QChar('A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

// Reads just the leading letters of the cell's own reference and does not throw; without letters
// the column is 0.
int columnOf(const pugi::xml_node &cellNode)
{
    static const QRegularExpression letters(QStringLiteral("^[A-Z]+"));
    const QString ref = qs(cellNode.attribute("r").value());
    const QString col = letters.match(ref).captured(0);
    int column = 0;
    for (const QChar c : col)
        column = column * 26 + (c.unicode() - 'A' + 1);
    return column;
}

// Resolves a relationship target against the folder of the part that holds the relationship.
QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    // A leading slash means the root of the package, and zip entry names carry no such slash.
    // Otherwise "worksheets/sheet1.xml" from folder "xl" becomes "xl/worksheets/sheet1.xml", and
    // cleanPath resolves any "..".
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QDir::cleanPath(sourceFolder.isEmpty() ? target : sourceFolder + QLatin1Char('/') + target);
}

// "xl/workbook.xml" gives "xl"; a part at the root gives an empty string.
QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", the place where the package format keeps a
// part's relationships.
QString relsPartOf(const QString &part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

[[noreturn]] void failZip(zip_error_t *error, const QString &context)
{
    // The message belongs to the error object, so it is copied before zip_error_fini releases it.
    const QString text = qs(ZipApi::get().zip_error_strerror(error));
    ZipApi::get().zip_error_fini(error);
    fail(QStringLiteral("%1: %2").arg(context, text));
}

// An archive over bytes in memory (none: a new, empty one). The source is kept alive beyond the
// archive, so that a new archive can be read back after zip_close; free it with zip_source_free.
std::pair<zip_t *, zip_source_t *> openInMemory(const QByteArray *bytes, int flags, const QString &context)
{
    zip_error_t error;
    ZipApi::get().zip_error_init(&error);
    // The 0 before the error argument leaves ownership of the bytes with the caller, so they must
    // outlive the source.
    zip_source_t *source =
        ZipApi::get().zip_source_buffer_create(bytes ? bytes->constData() : nullptr, bytes ? bytes->size() : 0, 0, &error);
    if (!source)
        failZip(&error, context);
    zip_t *archive = ZipApi::get().zip_open_from_source(source, flags, &error);
    if (!archive) {
        // A failed open does not take over the source, so it has to be freed here.
        ZipApi::get().zip_source_free(source);
        failZip(&error, context);
    }
    ZipApi::get().zip_error_fini(&error);
    // A successful open hands the source to the archive. This adds a second reference for the
    // caller, which must be released separately once the archive is closed or discarded.
    ZipApi::get().zip_source_keep(source);
    return {archive, source};
}

// The zip archive as a list of entries, read completely before the archive is closed.
struct ZipReader
{
    // Keeps the order of the archive, and encode() writes the entries back in that same order.
    static QList<std::pair<QString, QByteArray>> read(const QByteArray &bytes)
    {
        // ZIP_CHECKCONS makes opening fail on an archive whose directory and entry headers
        // contradict each other, before any part is used.
        auto [archive, source] =
            openInMemory(&bytes, ZIP_RDONLY | ZIP_CHECKCONS, QStringLiteral("Vorlage ist keine gültige XLSX-Datei"));
        QList<std::pair<QString, QByteArray>> entries;
        try {
            const zip_int64_t count = ZipApi::get().zip_get_num_entries(archive, 0);
            if (count < 0)
                fail(QStringLiteral("Vorlage ist keine gültige XLSX-Datei."));
            for (zip_int64_t i = 0; i < count; ++i) {
                zip_stat_t stat;
                ZipApi::get().zip_stat_init(&stat);
                // libzip marks in valid which fields it could fill; size and name may be used only
                // with their flags set.
                if (ZipApi::get().zip_stat_index(archive, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
                    !(stat.valid & ZIP_STAT_NAME))
                    fail(QStringLiteral("Vorlage: Eintrag %1 ist nicht lesbar.").arg(i));
                const QString name = qs(stat.name);
                // Folder entries have no content. They are skipped, so the written workbook has
                // none either.
                if (name.endsWith(QLatin1Char('/')))
                    continue;
                zip_file_t *file = ZipApi::get().zip_fopen_index(archive, i, 0);
                if (!file)
                    fail(QStringLiteral("Vorlage: %1 ist nicht lesbar.").arg(name));
                QByteArray data(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
                const zip_int64_t got = ZipApi::get().zip_fread(file, data.data(), stat.size);
                // Closed before the results are judged, so that the throw below leaves no file
                // open.
                const int closed = ZipApi::get().zip_fclose(file);
                // A short read, a read error or an error reported on closing counts as damage; a
                // partly filled buffer is not passed on.
                if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size || closed != 0)
                    fail(QStringLiteral("Vorlage: %1 ist beschädigt.").arg(name));
                entries.append({name, data});
            }
        } catch (...) {
            // Discarding drops the archive's reference to the source, the next call the one kept
            // by openInMemory(). The normal path below needs the same pair.
            ZipApi::get().zip_discard(archive);
            ZipApi::get().zip_source_free(source);
            throw;
        }
        ZipApi::get().zip_discard(archive);
        ZipApi::get().zip_source_free(source);
        return entries;
    }
};

// pugixml delivers its output in several pieces, so each call appends.
struct StringWriter : pugi::xml_writer
{
    QByteArray out;
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
};

// Raw format adds no indentation or line breaks, so white space stays as it was parsed. An XML
// declaration kept from the template is written back as it was.
QByteArray serialize(const pugi::xml_document &doc)
{
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.out;
}

// The count attribute is optional; where the template has none, none is added.
void setCount(pugi::xml_node node)
{
    if (node.attribute("count"))
        node.attribute("count").set_value(std::to_string(std::distance(node.begin(), node.end())).c_str());
}

}  // namespace

XlsxTemplate::XlsxTemplate() = default;
XlsxTemplate::XlsxTemplate(XlsxTemplate &&other) noexcept = default;
XlsxTemplate &XlsxTemplate::operator=(XlsxTemplate &&other) noexcept = default;
XlsxTemplate::~XlsxTemplate() = default;

// The order of steps matters: entries come first because doc() searches them, then the workbook
// part, from which the relationships part and sheet targets are worked out, and the sheet list
// last. A template without a worksheet is refused, so an opened book has at least one.
XlsxTemplate XlsxTemplate::open(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        fail(QStringLiteral("Vorlage ist leer."));
    XlsxTemplate book;
    for (auto &[name, data] : ZipReader::read(bytes))
        book.m_entries.append({name, data});

    // The workbook part is named by the package relationships.
    book.m_workbookPart = QStringLiteral("xl/workbook.xml");
    // The usual path set above stays in force when no relationship names another one.
    for (pugi::xml_node rel : book.doc(QStringLiteral("_rels/.rels")).child("Relationships").children("Relationship")) {
        if (qstrcmp(rel.attribute("Type").value(), kOfficeDocumentType) == 0)
            book.m_workbookPart = resolveTarget(QString(), qs(rel.attribute("Target").value()));
    }
    book.m_workbookRelsPart = relsPartOf(book.m_workbookPart);
    // Called for its check alone: a package without content types is refused here and not later in
    // the middle of a copy.
    book.doc(kContentTypes);

    // A calculation chain only speeds up recalculation; it would go stale with every new sheet.
    pugi::xml_node rels = book.doc(book.m_workbookRelsPart).child("Relationships");
    for (pugi::xml_node rel = rels.first_child(); rel;) {
        // Fetched before rel may be removed, because a removed node has no successor to step to.
        pugi::xml_node next = rel.next_sibling();
        if (qstrcmp(rel.attribute("Type").value(), kCalcChainType) == 0) {
            // Entry, parsed tree, content type and relationship go together; a reference left
            // behind would point to a part that no longer exists.
            const QString part = resolveTarget(folderOf(book.m_workbookPart), qs(rel.attribute("Target").value()));
            book.m_entries.removeIf([&part](const Entry &e) { return e.name == part; });
            book.m_docs.remove(part);
            pugi::xml_node types = book.doc(kContentTypes).child("Types");
            for (pugi::xml_node o : types.children("Override")) {
                if (qs(o.attribute("PartName").value()) == QLatin1Char('/') + part) {
                    types.remove_child(o);
                    // The loop must stop here, since its current node has just been removed.
                    break;
                }
            }
            rels.remove_child(rel);
        }
        rel = next;
    }

    pugi::xml_node workbookPr = book.doc(book.m_workbookPart).child("workbook").child("workbookPr");
    const QString date1904 = qs(workbookPr.attribute("date1904").value());
    // Decides the day setDate() counts from. A missing attribute means the 1900 system.
    book.m_date1904 = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
    book.readSheets();
    if (book.m_sheets.isEmpty())
        fail(QStringLiteral("Vorlage enthält kein Tabellenblatt."));
    return book;
}

// Returns a changeable tree even to const methods, and what is changed in it ends up in the
// output. The trees sit behind shared pointers, so a reference stays valid while further parts are
// loaded. Throws when the package has no such part or it does not parse.
pugi::xml_document &XlsxTemplate::doc(const QString &part) const
{
    const auto found = m_docs.constFind(part);
    if (found != m_docs.constEnd())
        return **found;
    const auto entry =
        std::find_if(m_entries.cbegin(), m_entries.cend(), [&part](const Entry &e) { return e.name == part; });
    if (entry == m_entries.cend())
        fail(QStringLiteral("Vorlage: %1 fehlt.").arg(part));
    auto parsed = std::make_shared<pugi::xml_document>();
    // White space and the declaration are kept so that a part which is merely read can be written
    // back without losing them, for instance a text made up of blanks.
    const pugi::xml_parse_result result =
        parsed->load_buffer(entry->data.constData(), entry->data.size(),
                            pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!result)
        fail(QStringLiteral("Vorlage: %1 ist kein gültiges XML (%2).").arg(part, qs(result.description())));
    // Stored after the check, so a part that failed to parse does not enter the cache.
    m_docs.insert(part, parsed);
    return *parsed;
}

// Joins two lists through the relationship id: the relationships say which part holds a sheet, the
// workbook gives names and tab order.
void XlsxTemplate::readSheets()
{
    m_sheets.clear();
    QHash<QString, QString> targets;
    for (pugi::xml_node rel : doc(m_workbookRelsPart).child("Relationships").children("Relationship")) {
        if (qstrcmp(rel.attribute("Type").value(), kWorksheetType) == 0)
            targets.insert(qs(rel.attribute("Id").value()),
                           resolveTarget(folderOf(m_workbookPart), qs(rel.attribute("Target").value())));
    }
    for (pugi::xml_node sheet : doc(m_workbookPart).child("workbook").child("sheets").children("sheet")) {
        const QString relId = qs(sheet.attribute("r:id").value());
        // A tab whose relationship is not of the worksheet type, such as a chart sheet, has no
        // cells to work with, so the template is refused.
        if (!targets.contains(relId))
            fail(QStringLiteral("Vorlage: Blatt %1 ist kein Tabellenblatt.").arg(qs(sheet.attribute("name").value())));
        m_sheets.append({qs(sheet.attribute("name").value()), relId, targets.value(relId)});
    }
}

QStringList XlsxTemplate::sheetNames() const
{
    QStringList names;
    for (const Sheet &s : m_sheets)
        names << s.name;
    return names;
}

int XlsxTemplate::sheetCount() const
{
    return static_cast<int>(m_sheets.size());
}

// Case is ignored because spreadsheets treat "Mai" and "MAI" as the same sheet name. Returns -1
// when there is none.
int XlsxTemplate::sheetIndex(const QString &name) const
{
    for (int i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Uses the stored active tab if its number exists, else the sheet named "Tabelle1". Unlike
// activeSheet() it does not fall back to the first sheet, so the result can be -1.
int XlsxTemplate::defaultSheet() const
{
    const pugi::xml_attribute active =
        doc(m_workbookPart).child("workbook").child("bookViews").child("workbookView").attribute("activeTab");
    if (active) {
        const int index = active.as_int(-1);
        if (index >= 0 && index < m_sheets.size())
            return index;
    }
    return sheetIndex(QStringLiteral("Tabelle1"));
}

// Sheet methods call this first, so an index outside m_sheets throws before anything is changed.
void XlsxTemplate::checkSheet(int sheet) const
{
    if (sheet < 0 || sheet >= m_sheets.size())
        fail(QStringLiteral("Vorlage: Blatt Nr. %1 gibt es nicht.").arg(sheet));
}

// Takes the lowest free number by looking at the entries, not at m_sheets. With sheet1 and sheet3
// present it gives sheet2, so the part number says nothing about the tab position.
QString XlsxTemplate::uniquePartName() const
{
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("xl/worksheets/sheet%1.xml").arg(n);
        if (std::none_of(m_entries.cbegin(), m_entries.cend(),
                         [&candidate](const Entry &e) { return e.name == candidate; }))
            return candidate;
    }
}

// Checks the ids of all relationships of the workbook, not just those of sheets, since styles and
// other parts draw on the same ids.
QString XlsxTemplate::uniqueRelId() const
{
    QSet<QString> taken;
    for (pugi::xml_node rel : doc(m_workbookRelsPart).child("Relationships").children("Relationship"))
        taken.insert(qs(rel.attribute("Id").value()));
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("rId%1").arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// Places the copy behind the last tab and returns its index; the indexes of the existing sheets do
// not change. The checks stand before the first change, so a refused copy leaves the book as it
// was.
int XlsxTemplate::copySheet(int source, const QString &newName)
{
    checkSheet(source);
    if (newName.isEmpty() || newName.size() > 31 || sheetIndex(newName) >= 0)
        fail(QStringLiteral("Blattname ist ungültig oder schon vergeben: %1").arg(newName));
    // A reference into m_sheets, good until the append further down may move the list's elements.
    const Sheet &from = m_sheets.at(source);
    // Drawings, comments or printer settings of a sheet would be shared by its copies.
    if (std::any_of(m_entries.cbegin(), m_entries.cend(),
                    [&from](const Entry &e) { return e.name == relsPartOf(from.part); }))
        fail(QStringLiteral("Vorlage: Blatt %1 hat Zeichnungen oder Kommentare und kann nicht kopiert werden.")
                 .arg(from.name));

    const QString part = uniquePartName();
    const QString relId = uniqueRelId();
    auto copy = std::make_shared<pugi::xml_document>();
    // Copies the whole tree, so the new sheet starts with whatever has been written to the source
    // so far, and the two are independent afterwards.
    copy->reset(doc(from.part));
    // The copy is not selected; setActiveSheet decides which tab is.
    for (pugi::xml_node view : copy->child("worksheet").child("sheetViews").children("sheetView"))
        view.remove_attribute("tabSelected");
    // The entry reserves the name and the place in the archive. Its bytes stay empty because the
    // tree stored next is what doc() and encode() use.
    m_entries.append({part, QByteArray()});
    m_docs.insert(part, copy);

    pugi::xml_node rels = doc(m_workbookRelsPart).child("Relationships");
    pugi::xml_node rel = rels.append_child("Relationship");
    rel.append_attribute("Id").set_value(utf8(relId).c_str());
    rel.append_attribute("Type").set_value(kWorksheetType);
    const QString folder = folderOf(m_workbookPart);
    // Targets are relative to the workbook's folder where possible: with folder "xl" the part
    // "xl/worksheets/sheet2.xml" is written as "worksheets/sheet2.xml". Otherwise a leading slash
    // makes the path absolute, which resolveTarget() understands as well.
    const QString target = folder.isEmpty() || !part.startsWith(folder + QLatin1Char('/'))
                               ? QLatin1Char('/') + part
                               : part.mid(folder.size() + 1);
    rel.append_attribute("Target").set_value(utf8(target).c_str());

    pugi::xml_node types = doc(kContentTypes).child("Types");
    pugi::xml_node override = types.append_child("Override");
    // Part names in the content types always start with a slash, unlike the names in m_entries.
    override.append_attribute("PartName").set_value(utf8(QLatin1Char('/') + part).c_str());
    override.append_attribute("ContentType").set_value(kWorksheetContentType);

    pugi::xml_node sheets = doc(m_workbookPart).child("workbook").child("sheets");
    // sheetId is an identifier and not a position. One above the highest stays unique even where
    // earlier deletions left gaps: 1, 2, 5 gives 6.
    unsigned maxId = 0;
    for (pugi::xml_node s : sheets.children("sheet"))
        maxId = std::max(maxId, s.attribute("sheetId").as_uint());
    pugi::xml_node sheet = sheets.append_child("sheet");
    sheet.append_attribute("name").set_value(utf8(xmlText(newName)).c_str());
    sheet.append_attribute("sheetId").set_value(maxId + 1);
    sheet.append_attribute("r:id").set_value(utf8(relId).c_str());

    // Must come before updateAppTitles(), which writes the titles from m_sheets.
    m_sheets.append({newName, relId, part});
    updateAppTitles();
    return static_cast<int>(m_sheets.size()) - 1;
}

// The name may be taken by the sheet itself, so a change of case alone, "mai" to "Mai", is
// allowed.
void XlsxTemplate::renameSheet(int index, const QString &newName)
{
    checkSheet(index);
    const int taken = sheetIndex(newName);
    if (newName.isEmpty() || newName.size() > 31 || (taken >= 0 && taken != index))
        fail(QStringLiteral("Blattname ist ungültig oder schon vergeben: %1").arg(newName));
    for (pugi::xml_node s : doc(m_workbookPart).child("workbook").child("sheets").children("sheet")) {
        // Matched by relationship id, which ties the element to the m_sheets entry whatever the
        // tab is called.
        if (qs(s.attribute("r:id").value()) == m_sheets.at(index).relId)
            s.attribute("name").set_value(utf8(xmlText(newName)).c_str());
    }
    m_sheets[index].name = newName;
    updateAppTitles();
}

// Takes the sheet out of each place that names it, then repairs what counts by position. The index
// of each later sheet drops by one, so a caller deleting several should start from the back.
void XlsxTemplate::deleteSheet(int index)
{
    checkSheet(index);
    if (m_sheets.size() == 1)
        fail(QStringLiteral("Das letzte Blatt einer Arbeitsmappe kann nicht gelöscht werden."));
    // Read before the sheet leaves the list, because activeSheet() checks the stored number
    // against the current sheet count.
    const int active = activeSheet();
    const Sheet gone = m_sheets.takeAt(index);

    pugi::xml_node workbook = doc(m_workbookPart).child("workbook");
    pugi::xml_node sheets = workbook.child("sheets");
    for (pugi::xml_node s : sheets.children("sheet")) {
        if (qs(s.attribute("r:id").value()) == gone.relId) {
            // Removing the node ends the search, as in the two loops below; the loop could not go
            // on from a removed node.
            sheets.remove_child(s);
            break;
        }
    }
    pugi::xml_node rels = doc(m_workbookRelsPart).child("Relationships");
    for (pugi::xml_node rel : rels.children("Relationship")) {
        if (qs(rel.attribute("Id").value()) == gone.relId) {
            rels.remove_child(rel);
            break;
        }
    }
    pugi::xml_node types = doc(kContentTypes).child("Types");
    for (pugi::xml_node o : types.children("Override")) {
        if (qs(o.attribute("PartName").value()) == QLatin1Char('/') + gone.part) {
            types.remove_child(o);
            break;
        }
    }
    // The sheet's own relationships part goes too, since nothing would refer to it any more.
    m_entries.removeIf([&gone](const Entry &e) { return e.name == gone.part || e.name == relsPartOf(gone.part); });
    m_docs.remove(gone.part);

    // Names that belong to a sheet go with it; those of later sheets move up by one.
    pugi::xml_node names = workbook.child("definedNames");
    for (pugi::xml_node name = names.first_child(); name;) {
        pugi::xml_node next = name.next_sibling();
        // localSheetId is a zero-based tab position. When sheet 1 is deleted, a name with 3 gets
        // 2, one with 0 stays, and a name without the attribute belongs to the whole workbook and
        // is kept.
        pugi::xml_attribute local = name.attribute("localSheetId");
        if (local && local.as_int() == index)
            names.remove_child(name);
        else if (local && local.as_int() > index)
            local.set_value(local.as_int() - 1);
        name = next;
    }
    // The format does not allow an empty definedNames element, so it goes with its last name.
    if (names && !names.first_child())
        workbook.remove_child(names);

    pugi::xml_node view = workbook.child("bookViews").child("workbookView");
    // firstSheet is the leftmost tab shown in the tab bar; it must not point past the remaining
    // sheets.
    if (pugi::xml_attribute first = view.attribute("firstSheet"); first && first.as_int() >= sheetCount())
        first.set_value(0);
    updateAppTitles();
    // The same sheet stays active: with tab 3 active, deleting 1 gives 2 and deleting 4 leaves 3.
    // If the active one itself was deleted, the first sheet takes over.
    setActiveSheet(active == index ? 0 : (active > index ? active - 1 : active));
}

// A missing or impossible number means the first sheet, which is also the format's default.
int XlsxTemplate::activeSheet() const
{
    const pugi::xml_attribute active =
        doc(m_workbookPart).child("workbook").child("bookViews").child("workbookView").attribute("activeTab");
    const int index = active ? active.as_int(0) : 0;
    return index >= 0 && index < m_sheets.size() ? index : 0;
}

// Sets the active tab in the workbook and the selection mark in the sheets. Both have to agree,
// because several selected tabs form a group in which typing changes all of them.
void XlsxTemplate::setActiveSheet(int index)
{
    checkSheet(index);
    pugi::xml_node workbook = doc(m_workbookPart).child("workbook");
    pugi::xml_node bookViews = workbook.child("bookViews");
    // The schema fixes the order of elements in the workbook, and bookViews has to stand before
    // sheets.
    if (!bookViews)
        bookViews = workbook.insert_child_before("bookViews", workbook.child("sheets"));
    pugi::xml_node view = bookViews.child("workbookView");
    if (!view)
        view = bookViews.append_child("workbookView");
    if (index == 0) {
        // 0 is the default, so the attribute is dropped and not written.
        view.remove_attribute("activeTab");
    } else {
        pugi::xml_attribute active = view.attribute("activeTab");
        if (!active)
            active = view.append_attribute("activeTab");
        active.set_value(index);
    }
    // Otherwise the active tab would lie to the left of the first one shown.
    if (pugi::xml_attribute first = view.attribute("firstSheet"); first && first.as_int() > index)
        first.set_value(index);
    // Exactly one selected tab, the active one.
    for (int i = 0; i < m_sheets.size(); ++i) {
        pugi::xml_node worksheet = doc(m_sheets.at(i).part).child("worksheet");
        pugi::xml_node views = worksheet.child("sheetViews");
        // A view is created just for the active sheet; another sheet without views has no
        // selection mark to clear, and the loop below then does nothing.
        if (!views && i == index) {
            // sheetViews stands after sheetPr and dimension.
            pugi::xml_node before = worksheet.child("sheetFormatPr");
            // The candidates are tried in schema order, so the new element lands before whichever
            // of them comes first.
            if (!before)
                before = worksheet.child("cols");
            if (!before)
                before = worksheet.child("sheetData");
            views = worksheet.insert_child_before("sheetViews", before);
            // Refers to the first workbookView, the one this method sets up above.
            views.append_child("sheetView").append_attribute("workbookViewId").set_value(0);
        }
        for (pugi::xml_node sheetView : views.children("sheetView")) {
            sheetView.remove_attribute("tabSelected");
            if (i == index)
                sheetView.prepend_attribute("tabSelected").set_value(1);
        }
    }
}

// Keeps the sheet titles in the document properties equal to m_sheets. A layout it does not
// recognise is left untouched, since these titles are for information and hold no workbook data.
void XlsxTemplate::updateAppTitles()
{
    // The part is optional, and doc() would throw for a missing one.
    if (std::none_of(m_entries.cbegin(), m_entries.cend(), [](const Entry &e) { return e.name == kAppProps; }))
        return;
    pugi::xml_node props = doc(kAppProps).child("Properties");
    pugi::xml_node pairs = props.child("HeadingPairs").child("vt:vector");
    pugi::xml_node titles = props.child("TitlesOfParts").child("vt:vector");
    if (!pairs || !titles)
        return;
    // The sheet titles come first in TitlesOfParts, as many as the worksheet heading counts; other
    // titles (named ranges) follow and stay.
    int before = 0;
    pugi::xml_node sheetCountNode;
    // Headings and counts alternate, so each round takes two nodes: the loop body moves on to the
    // count, the loop header to the next heading. With "Named Ranges" 2 before "Worksheets" 3,
    // before ends at 2 and the sheet titles are numbers 2 to 4 of the list.
    for (pugi::xml_node variant = pairs.first_child(); variant; variant = variant.next_sibling()) {
        const QString heading = qs(variant.child("vt:lpstr").child_value());
        pugi::xml_node countVariant = variant.next_sibling();
        if (!countVariant)
            break;
        const int count = countVariant.child("vt:i4").text().as_int();
        // The heading is stored in the language of the program that saved the file; English and
        // German are recognised.
        if (heading == QLatin1String("Worksheets") || heading == QLatin1String("Arbeitsblätter")) {
            sheetCountNode = countVariant.child("vt:i4");
            break;
        }
        before += count;
        variant = countVariant;
    }
    if (!sheetCountNode)
        return;
    const int oldCount = sheetCountNode.text().as_int();
    QList<pugi::xml_node> all;
    for (pugi::xml_node t : titles.children())
        all.append(t);
    // Counts that promise more titles than the list holds give no sure place to edit, so nothing
    // is changed.
    if (before + oldCount > all.size())
        return;
    // The title just before the sheets' block. It lies outside the removed range and so remains
    // usable; without one the first title goes to the front.
    pugi::xml_node anchor = before > 0 ? all.at(before - 1) : pugi::xml_node();
    for (int i = 0; i < oldCount; ++i)
        titles.remove_child(all.at(before + i));
    for (const Sheet &s : m_sheets) {
        pugi::xml_node title =
            anchor ? titles.insert_child_after("vt:lpstr", anchor) : titles.prepend_child("vt:lpstr");
        title.text().set(utf8(xmlText(s.name)).c_str());
        // Moving the anchor on puts each title behind the previous one, in tab order.
        anchor = title;
    }
    sheetCountNode.text().set(static_cast<int>(m_sheets.size()));
    // The vector states its own length, which has to follow the titles added or removed.
    titles.attribute("size").set_value(static_cast<int>(std::distance(titles.begin(), titles.end())));
}

// Finds the cell, or with create makes it at the place the order demands. Without create nothing
// changes, and a missing cell gives an empty node that callers must test. An address that does not
// parse throws either way.
pugi::xml_node XlsxTemplate::cellNode(int sheet, const QString &cell, bool create) const
{
    checkSheet(sheet);
    const Address a = parseAddress(cell);
    pugi::xml_node worksheet = doc(m_sheets.at(sheet).part).child("worksheet");
    pugi::xml_node data = worksheet.child("sheetData");
    if (!data) {
        if (!create)
            return {};
        fail(QStringLiteral("Vorlage: Blatt %1 hat keine Zelldaten.").arg(m_sheets.at(sheet).name));
    }
    // Rows and cells stand in ascending order; a row without number follows its predecessor.
    pugi::xml_node row;
    int implicitRow = 0;
    for (pugi::xml_node r = data.child("row"); r; r = r.next_sibling("row")) {
        // After row 4 a row without its own number counts as 5.
        const int number = r.attribute("r") ? r.attribute("r").as_int() : implicitRow + 1;
        implicitRow = number;
        if (number == a.row) {
            row = r;
            break;
        }
        // The search has passed the place. For row 7 between 5 and 9 it stops at 9 and inserts
        // before it.
        if (number > a.row) {
            if (!create)
                return {};
            row = data.insert_child_before("row", r);
            row.append_attribute("r").set_value(a.row);
            break;
        }
    }
    // Reached without a row when the sheet is empty or its last row lies above the wanted one; the
    // new row goes to the end.
    if (!row) {
        if (!create)
            return {};
        row = data.append_child("row");
        row.append_attribute("r").set_value(a.row);
    }
    const QString ref = columnName(a.column) + QString::number(a.row);
    int implicitColumn = 0;
    for (pugi::xml_node c = row.child("c"); c; c = c.next_sibling("c")) {
        // The same scheme as for rows: a cell without a reference stands one column after its
        // predecessor.
        const int column = c.attribute("r") ? columnOf(c) : implicitColumn + 1;
        implicitColumn = column;
        if (column == a.column)
            return c;
        // In a row with B and F, column D stops at F and is inserted before it, so the ascending
        // order holds.
        if (column > a.column) {
            if (!create)
                return {};
            pugi::xml_node added = row.insert_child_before("c", c);
            added.append_attribute("r").set_value(utf8(ref).c_str());
            row.remove_attribute("spans");
            return added;
        }
    }
    if (!create)
        return {};
    pugi::xml_node added = row.append_child("c");
    added.append_attribute("r").set_value(utf8(ref).c_str());
    // The row's column span is only a hint and would now be wrong.
    row.remove_attribute("spans");

    // Keep the sheet's used range covering the new cell.
    pugi::xml_node dimension = worksheet.child("dimension");
    if (dimension) {
        const QStringList corners = qs(dimension.attribute("ref").value()).split(QLatin1Char(':'));
        // With "B2:D5" and a new cell F3 the corners become column 2, row 2 and column 6, row 5,
        // written as "B2:F5". A range of one cell, such as "A1", serves as both corners.
        Address first = parseAddress(corners.value(0));
        Address last = corners.size() > 1 ? parseAddress(corners.value(1)) : first;
        first = {std::min(first.column, a.column), std::min(first.row, a.row)};
        last = {std::max(last.column, a.column), std::max(last.row, a.row)};
        dimension.attribute("ref").set_value(utf8(columnName(first.column) + QString::number(first.row) +
                                                  QLatin1Char(':') + columnName(last.column) +
                                                  QString::number(last.row))
                                                 .c_str());
    }
    return added;
}

// The common first step of the setters, creating the cell if needed. Removing all children drops a
// formula as well as a value, so an old formula cannot overwrite the new content on recalculation.
pugi::xml_node XlsxTemplate::writableCell(int sheet, const QString &cell)
{
    pugi::xml_node c = cellNode(sheet, cell, true);
    // The value goes, the style stays.
    while (c.first_child())
        c.remove_child(c.first_child());
    // The type says how the old value was to be read, for instance as an index into the shared
    // strings. Left in place, it would make a new number be read that way; without it the cell is
    // numeric.
    c.remove_attribute("t");
    // These two refer to metadata of the old content.
    c.remove_attribute("cm");
    c.remove_attribute("vm");
    return c;
}

// Writes the text into the cell itself, so the shared string table needs no new entry and no
// recount.
void XlsxTemplate::setText(int sheet, const QString &cell, const QString &text)
{
    pugi::xml_node c = writableCell(sheet, cell);
    c.append_attribute("t").set_value("inlineStr");
    pugi::xml_node t = c.append_child("is").append_child("t");
    // Without this, blanks at the start or end of the text may be lost on reading.
    t.append_attribute("xml:space").set_value("preserve");
    t.text().set(utf8(xmlText(text)).c_str());
}

void XlsxTemplate::setNumber(int sheet, const QString &cell, double value)
{
    // The file format has no number for NaN or infinity. Checked before writableCell(), so a
    // refused value leaves the old content in place.
    if (!std::isfinite(value))
        fail(QStringLiteral("Keine gültige Zahl für %1.").arg(cell));
    pugi::xml_node c = writableCell(sheet, cell);
    c.append_child("v").text().set(utf8(zahl(value)).c_str());
}

void XlsxTemplate::setDate(int sheet, const QString &cell, const QDate &date)
{
    if (!date.isValid())
        fail(QStringLiteral("Kein gültiges Datum für %1.").arg(cell));
    // Day numbers from 30 December 1899 agree with spreadsheets from March 1900 on.
    const QDate epoch = m_date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // 1 January 2024 becomes 45292, or 43830 in a 1904 workbook, where 1 January 1904 is day 0.
    // The cell shows a date only if its style has a date format; the style is not touched here.
    setNumber(sheet, cell, static_cast<double>(epoch.daysTo(date)));
}

// Stores the formula with a result worked out by the caller, which programs that do not
// recalculate will show. The two must agree, as nothing here evaluates the formula.
void XlsxTemplate::setFormula(int sheet, const QString &cell, const QString &formula, double result)
{
    pugi::xml_node c = writableCell(sheet, cell);
    // The file holds formulas without the equals sign; "=A1+B1" and "A1+B1" give the same cell.
    const QString text = formula.startsWith(QLatin1Char('=')) ? formula.mid(1) : formula;
    c.append_child("f").text().set(utf8(xmlText(text)).c_str());
    if (std::isfinite(result)) {
        c.append_child("v").text().set(utf8(zahl(result)).c_str());
    } else {
        // A result that is not finite is stored as an error value, which needs the type "e";
        // without it the text would be taken for a number.
        c.append_attribute("t").set_value("e");
        c.append_child("v").text().set("#DIV/0!");
    }
}

// Returns a value just for numeric cells: text, booleans and errors give none, as does a missing
// or empty cell. For a formula it is the stored result, which may be older than changes made to
// the cells it depends on.
std::optional<double> XlsxTemplate::number(int sheet, const QString &cell) const
{
    const pugi::xml_node c = cellNode(sheet, cell, false);
    if (!c)
        return std::nullopt;
    const QString type = qs(c.attribute("t").value());
    if (!type.isEmpty() && type != QLatin1String("n"))
        return std::nullopt;
    const pugi::xml_node v = c.child("v");
    if (!v)
        return std::nullopt;
    bool ok = false;
    const double value = qs(v.child_value()).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// -1 means there is no such cell; 0 is the default style of a cell that exists without naming one.
int XlsxTemplate::cellStyle(int sheet, const QString &cell) const
{
    const pugi::xml_node c = cellNode(sheet, cell, false);
    if (!c)
        return -1;
    return c.attribute("s").as_int(0);
}

// Creates the cell if needed and leaves its content alone. The number is a position in the style
// list, such as borderedStyle() returns, and is not checked here.
void XlsxTemplate::setCellStyle(int sheet, const QString &cell, int style)
{
    pugi::xml_node c = cellNode(sheet, cell, true);
    pugi::xml_attribute s = c.attribute("s");
    if (!s)
        s = c.append_attribute("s");
    s.set_value(style);
}

// Returns the number of a style equal to the given one except for a thin border. The original is
// not changed, because other cells may use it. The result is remembered, so fifty cells sharing
// one style lead to a single new one.
int XlsxTemplate::borderedStyle(int style)
{
    if (const auto known = m_borderClones.constFind(style); known != m_borderClones.constEnd())
        return *known;
    QString stylesPart;
    for (pugi::xml_node rel : doc(m_workbookRelsPart).child("Relationships").children("Relationship")) {
        // The styles part is found by the end of its relationship type, since its file name is not
        // fixed.
        if (qs(rel.attribute("Type").value()).endsWith(QLatin1String("/styles")))
            stylesPart = resolveTarget(folderOf(m_workbookPart), qs(rel.attribute("Target").value()));
    }
    if (stylesPart.isEmpty())
        fail(QStringLiteral("Vorlage hat keine Formatvorlagen."));
    pugi::xml_node sheet = doc(stylesPart).child("styleSheet");
    pugi::xml_node cellXfs = sheet.child("cellXfs");
    pugi::xml_node source;
    int i = 0;
    // A style number is the position of its xf element in cellXfs, so the elements are counted
    // off; a number beyond the list throws.
    for (pugi::xml_node xf = cellXfs.child("xf"); xf; xf = xf.next_sibling("xf"), ++i) {
        if (i == style) {
            source = xf;
            break;
        }
    }
    if (!source)
        fail(QStringLiteral("Vorlage: Formatvorlage %1 fehlt.").arg(style));

    // The border is added on the first call and shared by the later styles; m_thinBorder is
    // negative until then.
    if (m_thinBorder < 0) {
        pugi::xml_node borders = sheet.child("borders");
        if (!borders)
            fail(QStringLiteral("Vorlage hat keine Rahmenliste."));
        pugi::xml_node border = borders.append_child("border");
        // The schema fixes the order left, right, top, bottom, diagonal. The diagonal stays empty
        // and so draws no line.
        for (const char *side : {"left", "right", "top", "bottom"}) {
            pugi::xml_node edge = border.append_child(side);
            edge.append_attribute("style").set_value("thin");
            edge.append_child("color").append_attribute("auto").set_value(1);
        }
        border.append_child("diagonal");
        m_thinBorder = static_cast<int>(std::distance(borders.begin(), borders.end())) - 1;
        setCount(borders);
    }
    // Appended at the end, because cells refer to styles by position and an insertion further up
    // would shift them.
    pugi::xml_node clone = cellXfs.append_copy(source);
    pugi::xml_attribute borderId = clone.attribute("borderId");
    if (!borderId)
        borderId = clone.append_attribute("borderId");
    borderId.set_value(m_thinBorder);
    pugi::xml_attribute apply = clone.attribute("applyBorder");
    if (!apply)
        apply = clone.append_attribute("applyBorder");
    // Tells the reading program to use the border given here and not the one of the underlying
    // named style.
    apply.set_value(1);
    setCount(cellXfs);
    const int index = static_cast<int>(std::distance(cellXfs.begin(), cellXfs.end())) - 1;
    m_borderClones.insert(style, index);
    return index;
}

// Builds the finished package in memory. The book is not changed by it, so it can be edited and
// encoded again afterwards.
QByteArray XlsxTemplate::encode() const
{
    // The bytes handed to libzip must live until zip_close has read them.
    QList<QByteArray> buffers;
    buffers.reserve(m_entries.size());
    for (const Entry &e : m_entries) {
        const auto parsed = m_docs.constFind(e.name);
        // A parsed part is written from its tree, since it may have been changed; for a copied
        // sheet the tree is the sole content. One buffer is added per entry, so both lists share
        // their index.
        buffers.append(parsed != m_docs.constEnd() ? serialize(**parsed) : e.data);
    }

    auto [archive, target] =
        openInMemory(nullptr, ZIP_TRUNCATE, QStringLiteral("Arbeitsmappe kann nicht geschrieben werden"));
    const auto archiveError = [archive] { return qs(ZipApi::get().zip_strerror(archive)); };
    try {
        for (int i = 0; i < m_entries.size(); ++i) {
            const QByteArray &data = buffers.at(i);
            // libzip only notes the pointer here, with 0 for no ownership, and reads the bytes at
            // zip_close.
            zip_source_t *source = ZipApi::get().zip_source_buffer(archive, data.constData(), data.size(), 0);
            if (!source)
                fail(QStringLiteral("Arbeitsmappe: %1").arg(archiveError()));
            const zip_int64_t index =
                ZipApi::get().zip_file_add(archive, m_entries.at(i).name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                // A source that could not be added still belongs to the caller; once added, it
                // belongs to the archive and must not be freed here.
                ZipApi::get().zip_source_free(source);
                fail(QStringLiteral("Arbeitsmappe: %1").arg(archiveError()));
            }
            if (ZipApi::get().zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 6) != 0)
                fail(QStringLiteral("Arbeitsmappe: %1").arg(archiveError()));
        }
    } catch (...) {
        ZipApi::get().zip_discard(archive);
        ZipApi::get().zip_source_free(target);
        throw;
    }
    // Compression and writing happen in this call, so errors of either show up here. After a
    // failure the archive still exists and has to be discarded.
    if (ZipApi::get().zip_close(archive) != 0) {
        // Copied first, because the message belongs to the archive that is discarded next.
        const QString text = archiveError();
        ZipApi::get().zip_discard(archive);
        ZipApi::get().zip_source_free(target);
        fail(QStringLiteral("Arbeitsmappe kann nicht geschrieben werden: %1").arg(text));
    }

    QByteArray out;
    zip_stat_t stat;
    ZipApi::get().zip_stat_init(&stat);
    // The kept source now holds the finished file. Its size is needed before reading, and it is
    // opened last, so a failure earlier in the chain leaves nothing to close.
    bool ok = ZipApi::get().zip_source_stat(target, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && ZipApi::get().zip_source_open(target) == 0;
    if (ok) {
        out.resize(static_cast<qsizetype>(stat.size));
        const zip_int64_t got = ZipApi::get().zip_source_read(target, out.data(), stat.size);
        ok = got >= 0 && static_cast<zip_uint64_t>(got) == stat.size;
        // The close stands first in the condition so that it also runs after a failed read.
        ok = ZipApi::get().zip_source_close(target) == 0 && ok;
    }
    // Released before the check, so the kept reference is given back on success and on failure.
    ZipApi::get().zip_source_free(target);
    if (!ok)
        fail(QStringLiteral("Arbeitsmappe kann nicht geschrieben werden."));
    return out;
}
