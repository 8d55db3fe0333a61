/*
 * Reads and writes the rows of app_user_table through prepared statements on the connection of
 * AppDatabase, which is opened, and brought to the current schema, if no earlier call has done so.
 * Whole accounts pass through readAccount, which relies on the column order of kAllColumns, and
 * optional fields travel as NULL in both directions. Because the methods ask the same AppDatabase
 * for its connection, DAO calls made inside inTransaction take part in that transaction.
 */
#include "database/daos/app_user_dao.h"

#include <cstdint>
#include <stdexcept>

#include "database/app_database.h"
#include "database/sql/sql_statement.h"
#include "database/sql/sql_transaction.h"

// The account store lets its failures travel to the caller, which turns them into a message on the
// sign-in screens; hence no database guard around these statements.

namespace {

// readAccount picks these columns by position, 0 to 7, so a column that is added or moved here has
// to be added or moved there as well.
const char *const kAllColumns =
    "SELECT user_id, email, display_name, password_hash, role, is_active, created_at, last_login "
    "FROM app_user_table";

std::string text(const QString &value)
{
    return value.toStdString();
}

// Keeps NULL apart from an empty string: NULL gives nullopt, while "" gives a QString that is
// present but empty.
std::optional<QString> optionalTextOf(const Sql::Statement &query, int column)
{
    if (query.isNull(column))
        return std::nullopt;
    return query.qtext(column);
}

std::optional<qint64> optionalIntOf(const Sql::Statement &query, int column)
{
    if (query.isNull(column))
        return std::nullopt;
    return query.int64(column);
}

// The columns in the order of kAllColumns.
AppUser readAccount(Sql::Statement &query)
{
    AppUser user;
    user.userId = query.int64(0);
    user.email = query.qtext(1);
    user.displayName = optionalTextOf(query, 2);
    user.passwordHash = query.qtext(3);
    user.role = query.qtext(4);
    user.isActive = static_cast<int>(query.int64(5));
    user.createdAt = query.int64(6);
    user.lastLogin = optionalIntOf(query, 7);
    return user;
}

void bindId(Sql::Statement &query, int index, qint64 id)
{
    // qint64 is long long, while int64_t is plain long on some 64-bit platforms; the cast names
    // the overload of bind exactly instead of leaving a choice between integer types.
    query.bind(index, static_cast<int64_t>(id));
}

// An absent value is bound as NULL rather than left out, because the statement's placeholders are
// fixed and each needs its turn.
void bindOptional(Sql::Statement &query, int index, const std::optional<QString> &value)
{
    if (value)
        query.bind(index, text(*value));
    else
        query.bind(index);
}

void bindOptional(Sql::Statement &query, int index, const std::optional<qint64> &value)
{
    if (value)
        bindId(query, index, *value);
    else
        query.bind(index);
}

// No row means no such account. Rows after the first are not looked at, so the condition of the
// query has to identify a single account.
std::optional<AppUser> firstAccount(Sql::Statement &query)
{
    if (!query.executeStep())
        return std::nullopt;
    return readAccount(query);
}

}  // namespace

std::optional<AppUser> AppUserDao::getById(qint64 id)
{
    Sql::Statement query(m_db.connection(), std::string(kAllColumns) + " WHERE user_id = ?");
    bindId(query, 1, id);
    return firstAccount(query);
}

std::optional<AppUser> AppUserDao::getByEmail(const QString &email)
{
    // Plain "=" compares byte for byte; the repository passes the normalised address.
    Sql::Statement query(m_db.connection(), std::string(kAllColumns) + " WHERE email = ?");
    query.bind(1, text(email));
    return firstAccount(query);
}

qint64 AppUserDao::insert(const AppUser &user)
{
    Sql::Connection &db = m_db.connection();
    const std::string columns = "email, display_name, password_hash, role, is_active, created_at, last_login";
    const std::string values = "?, ?, ?, ?, ?, ?, ?";
    const std::string sql = user.userId
                                ? "INSERT INTO app_user_table (user_id, " + columns + ") VALUES (?, " + values + ")"
                                : "INSERT INTO app_user_table (" + columns + ") VALUES (" + values + ")";
    // Without a given id the statement is told which key column to report, and insertedId() below
    // reads it. With a given id the name stays empty, since the key is already known.
    Sql::Statement query(db, QString::fromStdString(sql), user.userId ? QString() : QStringLiteral("user_id"));
    // The running index absorbs the optional first column: with a given id, user_id takes 1 and
    // email 2, up to last_login at 8; without one, email takes 1 and last_login 7.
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
    if (user.userId) {
        // Reached only after exec() has succeeded, so the connection hears of a key chosen by the
        // caller only when the row exists.
        db.keyInserted(QStringLiteral("app_user_table"), QStringLiteral("user_id"), *user.userId);
        return *user.userId;
    }
    return query.insertedId();
}

// Overwrites every column apart from the key, the password hash and role included, so user must be
// a completely loaded account. An entry from getAllBasic() would replace both with empty text.
// Returns the number of rows changed, 0 for an unknown id.
int AppUserDao::update(const AppUser &user)
{
    if (!user.userId)
        throw std::invalid_argument("AppUserDao::update: account without user_id");
    Sql::Statement query(m_db.connection(),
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
    Sql::Statement query(m_db.connection(), "UPDATE app_user_table SET password_hash = ? WHERE user_id = ?");
    query.bind(1, text(hash));
    bindId(query, 2, id);
    return query.exec();
}

int AppUserDao::updateIsActive(qint64 id, bool active)
{
    Sql::Statement query(m_db.connection(), "UPDATE app_user_table SET is_active = ? WHERE user_id = ?");
    query.bind(1, active ? 1 : 0);
    bindId(query, 2, id);
    return query.exec();
}

int AppUserDao::deleteUser(qint64 id)
{
    Sql::Statement query(m_db.connection(), "DELETE FROM app_user_table WHERE user_id = ?");
    bindId(query, 1, id);
    return query.exec();
}

int AppUserDao::count()
{
    Sql::Statement query(m_db.connection(), "SELECT COUNT(*) as c FROM app_user_table");
    // COUNT without GROUP BY yields exactly one row, even for an empty table, so the result of the
    // step needs no check.
    query.executeStep();
    return static_cast<int>(query.int64(0));
}

QList<AppUser> AppUserDao::getAll()
{
    Sql::Statement query(m_db.connection(), kAllColumns);
    QList<AppUser> users;
    while (query.executeStep())
        users.append(readAccount(query));
    return users;
}

QList<AppUser> AppUserDao::getAllBasic()
{
    Sql::Statement query(m_db.connection(), "SELECT user_id, email, display_name FROM app_user_table");
    QList<AppUser> users;
    while (query.executeStep()) {
        // Only for showing the accounts on the login screen: the fillers below are never written back
        // and never decide about rights.
        AppUser user;
        user.userId = query.int64(0);
        // A NULL address becomes an empty string, because AppUser::email is not optional.
        user.email = optionalTextOf(query, 1).value_or(QString());
        user.displayName = optionalTextOf(query, 2);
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
    // The write lock is taken at once (on the server: serializable), so a check and the insert that
    // depends on it cannot be interleaved with another writer of the same store.
    Sql::Transaction transaction(m_db.connection(), Sql::Transaction::Lock::Immediate);
    // An exception from work skips the commit, and the transaction is rolled back when it goes out
    // of scope.
    work();
    transaction.commit();
}
