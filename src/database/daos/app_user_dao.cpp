#include "database/daos/app_user_dao.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <cstdint>
#include <stdexcept>

#include "database/app_database.h"

// The account store lets its failures travel to the caller, which turns them into a message on the
// sign-in screens; hence no database guard around these statements.

namespace {

const char *const kAllColumns =
    "SELECT user_id, email, display_name, password_hash, role, is_active, created_at, last_login "
    "FROM app_user_table";

std::string text(const QString &value)
{
    return value.toStdString();
}

QString textOf(const SQLite::Column &column)
{
    return QString::fromStdString(column.getString());
}

std::optional<QString> optionalTextOf(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return textOf(column);
}

std::optional<qint64> optionalIntOf(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return column.getInt64();
}

AppUser readAccount(SQLite::Statement &query)
{
    AppUser user;
    user.userId = query.getColumn("user_id").getInt64();
    user.email = textOf(query.getColumn("email"));
    user.displayName = optionalTextOf(query.getColumn("display_name"));
    user.passwordHash = textOf(query.getColumn("password_hash"));
    user.role = textOf(query.getColumn("role"));
    user.isActive = query.getColumn("is_active").getInt();
    user.createdAt = query.getColumn("created_at").getInt64();
    user.lastLogin = optionalIntOf(query.getColumn("last_login"));
    return user;
}

void bindId(SQLite::Statement &query, int index, qint64 id)
{
    query.bind(index, static_cast<int64_t>(id));
}

void bindOptional(SQLite::Statement &query, int index, const std::optional<QString> &value)
{
    if (value)
        query.bind(index, text(*value));
    else
        query.bind(index);
}

void bindOptional(SQLite::Statement &query, int index, const std::optional<qint64> &value)
{
    if (value)
        bindId(query, index, *value);
    else
        query.bind(index);
}

std::optional<AppUser> firstAccount(SQLite::Statement &query)
{
    if (!query.executeStep())
        return std::nullopt;
    return readAccount(query);
}

}  // namespace

std::optional<AppUser> AppUserDao::getById(qint64 id)
{
    SQLite::Statement query(m_db.connection(), std::string(kAllColumns) + " WHERE user_id = ?");
    bindId(query, 1, id);
    return firstAccount(query);
}

std::optional<AppUser> AppUserDao::getByEmail(const QString &email)
{
    // Plain "=" compares byte for byte; the repository passes the normalised address.
    SQLite::Statement query(m_db.connection(), std::string(kAllColumns) + " WHERE email = ?");
    query.bind(1, text(email));
    return firstAccount(query);
}

qint64 AppUserDao::insert(const AppUser &user)
{
    SQLite::Database &db = m_db.connection();
    const std::string columns = "email, display_name, password_hash, role, is_active, created_at, last_login";
    const std::string values = "?, ?, ?, ?, ?, ?, ?";
    SQLite::Statement query(db, user.userId
                                    ? "INSERT INTO app_user_table (user_id, " + columns + ") VALUES (?, " + values + ")"
                                    : "INSERT INTO app_user_table (" + columns + ") VALUES (" + values + ")");
    int i = 1;
    if (user.userId)
        bindId(query, i++, *user.userId);
    query.bind(i++, text(user.email));
    bindOptional(query, i++, user.displayName);
    query.bind(i++, text(user.passwordHash));
    query.bind(i++, text(user.role));
    query.bind(i++, user.isActive);
    bindId(query, i++, user.createdAt);
    bindOptional(query, i++, user.lastLogin);
    query.exec();
    return db.getLastInsertRowid();
}

int AppUserDao::update(const AppUser &user)
{
    if (!user.userId)
        throw std::invalid_argument("AppUserDao::update: account without user_id");
    SQLite::Statement query(m_db.connection(),
                            "UPDATE app_user_table SET email = ?, display_name = ?, password_hash = ?, role = ?, "
                            "is_active = ?, created_at = ?, last_login = ? WHERE user_id = ?");
    query.bind(1, text(user.email));
    bindOptional(query, 2, user.displayName);
    query.bind(3, text(user.passwordHash));
    query.bind(4, text(user.role));
    query.bind(5, user.isActive);
    bindId(query, 6, user.createdAt);
    bindOptional(query, 7, user.lastLogin);
    bindId(query, 8, *user.userId);
    return query.exec();
}

int AppUserDao::updatePasswordHash(qint64 id, const QString &hash)
{
    SQLite::Statement query(m_db.connection(), "UPDATE app_user_table SET password_hash = ? WHERE user_id = ?");
    query.bind(1, text(hash));
    bindId(query, 2, id);
    return query.exec();
}

int AppUserDao::updateIsActive(qint64 id, bool active)
{
    SQLite::Statement query(m_db.connection(), "UPDATE app_user_table SET is_active = ? WHERE user_id = ?");
    query.bind(1, active ? 1 : 0);
    bindId(query, 2, id);
    return query.exec();
}

int AppUserDao::deleteUser(qint64 id)
{
    SQLite::Statement query(m_db.connection(), "DELETE FROM app_user_table WHERE user_id = ?");
    bindId(query, 1, id);
    return query.exec();
}

int AppUserDao::count()
{
    SQLite::Statement query(m_db.connection(), "SELECT COUNT(*) as c FROM app_user_table");
    query.executeStep();
    return query.getColumn("c").getInt();
}

QList<AppUser> AppUserDao::getAll()
{
    SQLite::Statement query(m_db.connection(), kAllColumns);
    QList<AppUser> users;
    while (query.executeStep())
        users.append(readAccount(query));
    return users;
}

QList<AppUser> AppUserDao::getAllBasic()
{
    SQLite::Statement query(m_db.connection(), "SELECT user_id, email, display_name FROM app_user_table");
    QList<AppUser> users;
    while (query.executeStep()) {
        // Only for showing the accounts on the login screen: the fillers below are never written back
        // and never decide about rights.
        AppUser user;
        user.userId = query.getColumn("user_id").getInt64();
        user.email = optionalTextOf(query.getColumn("email")).value_or(QString());
        user.displayName = optionalTextOf(query.getColumn("display_name"));
        user.passwordHash = QString();
        user.role = QString();
        user.isActive = 1;
        user.createdAt = 0;
        user.lastLogin = std::nullopt;
        users.append(user);
    }
    return users;
}

void AppUserDao::inTransaction(const std::function<void()> &work)
{
    // IMMEDIATE takes the write lock at once, so a check and the insert that depends on it cannot be
    // interleaved with another writer of the same file.
    SQLite::Transaction transaction(m_db.connection(), SQLite::TransactionBehavior::IMMEDIATE);
    work();
    transaction.commit();
}
