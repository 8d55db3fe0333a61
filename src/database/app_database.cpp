#include "database/app_database.h"

#include <QDir>
#include <QRegularExpression>
#include <stdexcept>

#include "database/executor_io.h"
#include "database/sicherungskopie_ablage.h"
#include "database/sql/pg_connection.h"
#include "database/sql/sql_transaction.h"
#include "database/sql/sqlite_connection.h"

namespace {

AppDatabase *g_instance = nullptr;

// A locked file makes statements wait this long before they fail.
constexpr int kBusyTimeoutMs = 2000;

void exec(Sql::Connection &db, const QString &sql)
{
    db.exec(sql);
}

void addColumn(Sql::Connection &db, const TableDescriptor &table, const char *column)
{
    exec(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                 .arg(db.quoteIdentifier(table.name),
                      db.columnDefinition(table.columnDefinition(QString::fromLatin1(column)))));
}

}  // namespace

AppDatabase::AppDatabase(QString filePath) : m_filePath(std::move(filePath)) {}

AppDatabase::~AppDatabase()
{
    if (g_instance == this)
        g_instance = nullptr;
}

AppDatabase *AppDatabase::create(IDocumentsFolder &documents)
{
    // Lives until the process ends, like the registry that holds it.
    g_instance = new AppDatabase(ExecutorIo::databasePath(documents));
    return g_instance;
}

AppDatabase *AppDatabase::instance()
{
    return g_instance;
}

void AppDatabase::setInstance(AppDatabase *db)
{
    g_instance = db;
}

bool AppDatabase::isServerDescription(const QString &description)
{
    // libpq's URI form, or its "keyword = value" form; a path of a file has neither.
    static const QRegularExpression keywordValue(QStringLiteral("^\\s*[A-Za-z_]+\\s*="));
    return description.startsWith(QLatin1String("postgresql://")) ||
           description.startsWith(QLatin1String("postgres://")) || keywordValue.match(description).hasMatch();
}

Sql::Connection &AppDatabase::connection()
{
    if (!m_db && isServerDescription(m_filePath)) {
        m_db = std::make_unique<Sql::PgConnection>(m_filePath);
    } else if (!m_db) {
        // Without a documents folder there is no place for the store; an empty or relative path
        // would make SQLite open a temporary or a new, empty file somewhere else.
        if (m_filePath.isEmpty() || QDir::isRelativePath(m_filePath))
            throw std::runtime_error("no place for the database file (documents folder unknown)");
        m_db = std::make_unique<Sql::SqliteConnection>(m_filePath, kBusyTimeoutMs);
    }
    if (!m_schemaReady) {
        prepareSchema(*m_db);
        m_schemaReady = true;
    }
    return *m_db;
}

void AppDatabase::reopen()
{
    m_db.reset();
    m_schemaReady = false;
}

void AppDatabase::prepareSchema(Sql::Connection &db)
{
    const int version = db.schemaVersion();
    if (version == Tables::kSchemaVersion)
        return;
    // Years of records are at stake: no upgrade of the file runs without a safety copy of it as it
    // was. A server keeps its own backups, made by whoever runs it.
    if (version != 0 && db.engine() == Sql::Engine::Sqlite)
        SicherungskopieAblage::vorUpgrade(static_cast<Sql::SqliteConnection &>(db).database(), m_filePath);
    // The whole creation or upgrade, with the new version number, is one transaction: a failing
    // step leaves the store exactly as it was, so a later start can try again (both engines change
    // their schema inside a transaction).
    Sql::Transaction transaction(db);
    if (version == 0)
        createAll(db);
    else
        upgrade(db, version);
    db.setSchemaVersion(Tables::kSchemaVersion);
    transaction.commit();
}

void AppDatabase::createAll(Sql::Connection &db)
{
    for (const TableDescriptor *table : Tables::all())
        exec(db, table->createStatement(db));
    exec(db, Tables::einstellungenUniqueIndex());
}

void AppDatabase::upgrade(Sql::Connection &db, int from)
{
    const TableDescriptor &einstellungen = Tables::einstellungenTable();
    const TableDescriptor &benutzer = Tables::benutzerTable();
    const TableDescriptor &gemeinde = Tables::gemeindeTable();
    if (from < 2) {
        addColumn(db, einstellungen, "kmFilterAktiv");
        addColumn(db, einstellungen, "kmAb");
        addColumn(db, einstellungen, "kmBis");
    }
    if (from < 3)
        addColumn(db, einstellungen, "themeMode");
    if (from < 4) {
        addColumn(db, einstellungen, "updateModus");
        addColumn(db, einstellungen, "updateUrl");
    }
    if (from < 5) {
        addColumn(db, benutzer, "geburtsdatum");
        addColumn(db, benutzer, "wochenarbeitszeit");
    }
    if (from < 6) {
        addColumn(db, gemeinde, "arbeitgebernummer");
        addColumn(db, gemeinde, "personalnummer");
    }
    if (from < 7)
        addColumn(db, einstellungen, "dienstEndeNutzeStartDatum");
    if (from < 8) {
        addColumn(db, einstellungen, "benutzer_id");
        exec(db, Tables::einstellungenUniqueIndex());
    }
    if (from < 9) {
        for (const char *old : {"Benutzer", "EntgeltTabelle", "Gemeinde", "Einstellungen", "Dienste"})
            exec(db, QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(QLatin1String(old)));
        exec(db, QStringLiteral("DROP INDEX IF EXISTS \"einstellungen_benutzer_id_unique\""));
    }
    if (from < 10) {
        exec(db, Tables::appUserTable().createStatement(db));
        addColumn(db, benutzer, "owner_id");
        addColumn(db, gemeinde, "owner_id");
        addColumn(db, Tables::entgeltTabelleTable(), "owner_id");
        addColumn(db, Tables::diensteTable(), "owner_id");
    }
    if (from < 11)
        addColumn(db, einstellungen, "owner_id");
}
