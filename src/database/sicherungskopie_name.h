#pragma once

#include <QDateTime>
#include <QDir>
#include <QString>
#include <optional>

// Why a safety copy of the store was made; part of the copy's file name.
enum class SicherungsAnlass
{
    Taeglich,
    VorImport,
    VorUpgrade,
    VorWiederherstellung
};

// The names of the safety copies: "zuvuderireroz_<yyyy-MM-dd_HHmmss>_<Anlass>.db" in the folder
// "Vestra-Sicherungskopien" beside the store. Only files with exactly such a name are the
// program's own; every other file in that folder is left alone.
class SicherungskopieName
{
public:
    static inline const QString kOrdnerName = QStringLiteral("Vestra-Sicherungskopien");
    // A copy is written under its final name plus this ending and renamed only after its check.
    static inline const QString kUnfertigEndung = QStringLiteral(".unfertig");

    struct Teile
    {
        QDateTime zeit;  // local time, to the second
        SicherungsAnlass anlass = SicherungsAnlass::Taeglich;
    };

    // "taeglich", "vor-import", "vor-upgrade", "vor-wiederherstellung".
    static QString anlassText(SicherungsAnlass anlass);
    static std::optional<SicherungsAnlass> anlassAus(const QString &text);

    static QString dateiName(const QDateTime &zeit, SicherungsAnlass anlass);
    // None for any name the program did not give (other stores, temporary files, other files).
    static std::optional<Teile> zerlegen(const QString &dateiName);
    // The temporary name of a copy that is still being written, checked or was cut off.
    static bool istUnfertig(const QString &dateiName);

    // The folder of the copies beside the store file.
    static QDir ordnerNeben(const QString &storePath);
};
