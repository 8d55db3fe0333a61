/*
 * Builds the copies' file names and reads them back, so that the name alone tells when and why a
 * copy was made. dateiName composes the parts, zerlegen takes them apart again, and istUnfertig
 * applies zerlegen to a name without its temporary ending. The reason words appear both in
 * anlassText and in the pattern of namensMuster, and anlassAus lists the values once more: a new
 * reason has to be added in all three.
 */
#include "database/sicherungskopie_name.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "database/executor_io.h"

namespace {

const QString kZeitFormat = QStringLiteral("yyyy-MM-dd_HHmmss");

QString stamm()
{
    return QFileInfo(ExecutorIo::kFileName).completeBaseName();
}

// Built once, on the first call. The stem is escaped so that it matches literally, and the anchors
// reject names with anything before or after, such as a "-journal" ending.
const QRegularExpression &namensMuster()
{
    static const QRegularExpression muster(
        QStringLiteral(
            "^%1_(\\d{4}-\\d{2}-\\d{2}_\\d{6})_(taeglich|vor-import|vor-upgrade|vor-wiederherstellung)\\.db$")
            .arg(QRegularExpression::escape(stamm())));
    return muster;
}

}  // namespace

QString SicherungskopieName::anlassText(SicherungsAnlass anlass)
{
    switch (anlass) {
        case SicherungsAnlass::Taeglich:
            return QStringLiteral("taeglich");
        case SicherungsAnlass::VorImport:
            return QStringLiteral("vor-import");
        case SicherungsAnlass::VorUpgrade:
            return QStringLiteral("vor-upgrade");
        case SicherungsAnlass::VorWiederherstellung:
            return QStringLiteral("vor-wiederherstellung");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

std::optional<SicherungsAnlass> SicherungskopieName::anlassAus(const QString &text)
{
    for (SicherungsAnlass anlass : {SicherungsAnlass::Taeglich, SicherungsAnlass::VorImport,
                                    SicherungsAnlass::VorUpgrade, SicherungsAnlass::VorWiederherstellung}) {
        // Searching through anlassText keeps both directions in step without a second table.
        if (anlassText(anlass) == text)
            return anlass;
    }
    return std::nullopt;
}

QString SicherungskopieName::dateiName(const QDateTime &zeit, SicherungsAnlass anlass)
{
    return stamm() + QLatin1Char('_') + zeit.toString(kZeitFormat) + QLatin1Char('_') + anlassText(anlass) +
           QStringLiteral(".db");
}

std::optional<SicherungskopieName::Teile> SicherungskopieName::zerlegen(const QString &dateiName)
{
    const QRegularExpressionMatch treffer = namensMuster().match(dateiName);
    if (!treffer.hasMatch())
        return std::nullopt;
    const QDateTime zeit = QDateTime::fromString(treffer.captured(1), kZeitFormat);
    const std::optional<SicherungsAnlass> anlass = anlassAus(treffer.captured(2));
    // The pattern checks only the digits' count: a month 13 matches it, but gives an invalid
    // QDateTime and is refused here.
    if (!zeit.isValid() || !anlass)
        return std::nullopt;
    return Teile{zeit, *anlass};
}

bool SicherungskopieName::istUnfertig(const QString &dateiName)
{
    return dateiName.endsWith(kUnfertigEndung) && zerlegen(dateiName.chopped(kUnfertigEndung.size())).has_value();
}

QDir SicherungskopieName::ordnerNeben(const QString &storePath)
{
    // The path is made absolute first, so the folder follows the store file.
    return QDir(QFileInfo(storePath).absoluteDir().filePath(kOrdnerName));
}
