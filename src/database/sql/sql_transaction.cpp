#include "database/sql/sql_transaction.h"

#include "database/sql/sql_connection.h"

namespace Sql {

Transaction::Transaction(Connection &connection, Lock lock) : m_connection(connection)
{
    m_connection.begin(lock == Lock::Immediate);
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // A lost connection has already ended the transaction on the server; nothing is left to undo.
    }
}

void Transaction::commit()
{
    m_connection.commit();
    m_open = false;
}

}  // namespace Sql
