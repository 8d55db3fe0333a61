/*
 * Lets export tests examine workbook bytes with programs other than the exporter. The bytes go
 * through a temporary file into an external process and come back as a JSON dump, as the raw text
 * of one part, or as a dump of the recalculated workbook. Small lookup helpers then pick sheets,
 * cells and values out of a dump. Tool failures and unknown names give empty or undefined results
 * instead of errors, so a caller has to check for them.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Workbooks read back as users' programs read them: openpyxl (Debian's python3) through
// read_xlsx.py, and LibreOffice recalculating every formula on load.
namespace XlsxReader {

// QFINDTESTDATA uses the path of the source file it stands in, so the script is looked for beside
// this header, whichever test includes it.
inline QString script()
{
    return QFINDTESTDATA("read_xlsx.py");
}

// True only when every byte was accepted. The QFile is closed on return, so another process can
// then read the complete file.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The JSON dump of read_xlsx.py; an empty object when it cannot read the file.
inline QJsonObject dump(const QByteArray &bytes, const QByteArray &lcNumeric = QByteArray())
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("mappe.xlsx"));
    if (!writeFile(path, bytes))
        return {};
    QProcess python;
    // A given lcNumeric runs the script under another number locale; an empty one leaves the
    // inherited environment alone.
    if (!lcNumeric.isEmpty()) {
        // setProcessEnvironment replaces the whole environment, so the copy starts from the
        // system's and changes one variable.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_NUMERIC"), QString::fromLatin1(lcNumeric));
        python.setProcessEnvironment(env);
    }
    python.start(QStringLiteral("/usr/bin/python3"), {script(), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << "read_xlsx.py:" << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The raw text of one part of the file ("xl/worksheets/sheet1.xml"), for what a reader would smooth over.
inline QByteArray part(const QByteArray &bytes, const QString &name)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("mappe.xlsx"));
    if (!writeFile(path, bytes))
        return {};
    QProcess unzip;
    // With -p, unzip writes only the contents of the part to standard output, without messages of
    // its own. It treats name as a wildcard pattern.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    if (!unzip.waitForFinished(30000))
        return {};
    return unzip.readAllStandardOutput();
}

// Returns the first sheet with exactly this name, or an empty object when there is none.
inline QJsonObject sheet(const QJsonObject &book, const QString &name)
{
    for (const QJsonValue s : book.value(QStringLiteral("sheets")).toArray()) {
        if (s.toObject().value(QStringLiteral("name")).toString() == name)
            return s.toObject();
    }
    return {};
}

inline QJsonObject cell(const QJsonObject &sheet, const QString &address)
{
    return sheet.value(QStringLiteral("cells")).toObject().value(address).toObject();
}

// An unknown address gives an undefined value, for which isDouble() is false, so it cannot be
// mistaken for a stored 0.
inline QJsonValue value(const QJsonObject &sheet, const QString &address)
{
    return cell(sheet, address).value(QStringLiteral("value"));
}

inline QStringList sheetNames(const QJsonObject &book)
{
    QStringList names;
    for (const QJsonValue s : book.value(QStringLiteral("sheets")).toArray())
        names << s.toObject().value(QStringLiteral("name")).toString();
    return names;
}

// The workbook after LibreOffice opened it, recalculated every formula and saved it again; the
// cached results of the returned dump are LibreOffice's own. Empty when LibreOffice is missing
// or fails.
inline QJsonObject recalculatedByLibreOffice(const QByteArray &bytes)
{
    // A fresh profile keeps the user's own LibreOffice settings out of the result. It lies in the
    // temporary directory and goes away with it.
    QTemporaryDir dir;
    const QDir root(dir.path());
    root.mkpath(QStringLiteral("profil/user"));
    root.mkpath(QStringLiteral("aus"));
    QFile xcu(root.filePath(QStringLiteral("profil/user/registrymodifications.xcu")));
    if (!xcu.open(QIODevice::WriteOnly))
        return {};
    // Recalculate on every load, whatever the file says.
    xcu.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
        "oor:op=\"fuse\"><value>0</value></prop></item>\n"
        "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"ODFRecalcMode\" "
        "oor:op=\"fuse\"><value>0</value></prop></item>\n"
        "</oor:items>\n");
    // The settings must be on disk before soffice starts, because it reads them from the profile
    // while loading.
    xcu.close();
    const QString in = root.filePath(QStringLiteral("ein.xlsx"));
    if (!writeFile(in, bytes))
        return {};
    QProcess office;
    // The profile has to be passed as a file URL, not as a plain path. The result keeps the
    // input's base name, so ein.xlsx is written to aus/ein.xlsx and the separate folder protects
    // the input.
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=") +
                      QUrl::fromLocalFile(root.filePath(QStringLiteral("profil"))).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                  QStringLiteral("xlsx:Calc MS Excel 2007 XML"), QStringLiteral("--outdir"),
                  root.filePath(QStringLiteral("aus")), in});
    // The long limit of three minutes leaves time for a first start, which has to set up the new
    // profile.
    if (!office.waitForFinished(180000) || office.exitCode() != 0) {
        qWarning().noquote() << "soffice:" << office.readAllStandardError();
        return {};
    }
    QFile out(root.filePath(QStringLiteral("aus/ein.xlsx")));
    // An exit code of 0 alone does not prove that a file was written; if there is none, the result
    // is empty as well.
    if (!out.open(QIODevice::ReadOnly))
        return {};
    return dump(out.readAll());
}

// Every formula cell of every sheet: the stored result equals LibreOffice's recalculated one.
inline void compareWithRecalculation(const QJsonObject &ours, const QJsonObject &recalculated, int *formulaCount)
{
    // A failed QVERIFY2 leaves only this helper. The caller runs on and *formulaCount stays
    // unwritten, so it should hold a defined value beforehand.
    QVERIFY2(!recalculated.isEmpty(), "LibreOffice could not convert the workbook");
    // Counted so that a caller can tell a real match from a workbook without formulas, which
    // passes with 0.
    int count = 0;
    for (const QJsonValue s : ours.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject mine = s.toObject();
        const QJsonObject theirs = sheet(recalculated, mine.value(QStringLiteral("name")).toString());
        // A sheet that did not survive the conversion fails here under its name, rather than later
        // at its first formula.
        QVERIFY2(!theirs.isEmpty(), qPrintable(mine.value(QStringLiteral("name")).toString()));
        const QJsonObject cells = mine.value(QStringLiteral("cells")).toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QJsonObject c = it.value().toObject();
            if (!c.contains(QStringLiteral("formula")))
                continue;
            ++count;
            const QJsonValue stored = c.value(QStringLiteral("value"));
            const QJsonValue computed = value(theirs, it.key());
            const QString where = mine.value(QStringLiteral("name")).toString() + QLatin1Char('!') + it.key();
            QVERIFY2(stored.isDouble() && computed.isDouble(), qPrintable(where));
            // The tolerance is absolute and absorbs rounding in the last digits:
            // 0.30000000000000004 against 0.3 passes, 12.50 against 12.51 fails.
            QVERIFY2(qAbs(stored.toDouble() - computed.toDouble()) < 1e-9,
                     qPrintable(QStringLiteral("%1: stored %2, LibreOffice %3")
                                    .arg(where)
                                    .arg(stored.toDouble())
                                    .arg(computed.toDouble())));
        }
    }
    *formulaCount = count;
}

}  // namespace XlsxReader
