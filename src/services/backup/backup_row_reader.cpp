/*
 * Turns the parser's events for one table's JSON array into rows of BackupValue and passes each
 * finished row to the handler. Brackets move a small state machine: depth 0 outside, 1 in the
 * array, 2 in a row object, and from there nested values are either captured as text or skipped.
 * The scalar events test for capturing first, then for the array level, then for the row, so a
 * nested value never reaches the column fields directly. Errors about the content leave as
 * exceptions, syntax errors through parse_error().
 */
#include "services/backup/backup_row_reader.h"

#include <limits>
#include <stdexcept>

BackupRowReader::BackupRowReader(const BackupLayout::Table &table, RowHandler handler)
    : m_table(table), m_handler(std::move(handler)), m_row(std::size_t(table.columns.size()))
{
}

void BackupRowReader::notAnObject(const QString &shown) const
{
    throw std::runtime_error((BackupLayout::text(m_table.name) + QStringLiteral(": Eintrag ist kein Objekt (bekam: ") +
                              shown + QLatin1Char(')'))
                                 .toStdString());
}

BackupValue *BackupRowReader::target()
{
    // Outside a row or after an unknown key there is no target; scalars then fall through and are
    // dropped.
    if (m_depth == 2 && m_member >= 0)
        return &m_row[std::size_t(m_member)];
    return nullptr;
}

bool BackupRowReader::null()
{
    if (m_capturing) {
        m_capture.scalar("null");
    } else if (m_depth == 1) {
        notAnObject(QStringLiteral("null"));
    } else if (BackupValue *v = target(); v && !m_skipDepth) {
        v->kind = BackupValue::Kind::Null;
    }
    return true;
}

bool BackupRowReader::boolean(bool value)
{
    if (m_capturing) {
        m_capture.scalar(value ? "true" : "false");
    } else if (m_depth == 1) {
        notAnObject(value ? QStringLiteral("true") : QStringLiteral("false"));
    } else if (BackupValue *v = target(); v && !m_skipDepth) {
        v->kind = BackupValue::Kind::Boolean;
        v->integer = value ? 1 : 0;
    }
    return true;
}

bool BackupRowReader::number_integer(json::number_integer_t value)
{
    if (m_capturing) {
        m_capture.scalar(std::to_string(value));
    } else if (m_depth == 1) {
        notAnObject(QString::number(value));
    } else if (BackupValue *v = target(); v && !m_skipDepth) {
        v->kind = BackupValue::Kind::Integer;
        v->integer = value;
    }
    return true;
}

bool BackupRowReader::number_unsigned(json::number_unsigned_t value)
{
    // The parser reports non-negative integers here. 9223372036854775807 still fits and becomes an
    // Integer; 9223372036854775809 goes on as a Number whose text keeps the digits the double
    // would lose.
    if (value <= json::number_unsigned_t(std::numeric_limits<std::int64_t>::max()))
        return number_integer(json::number_integer_t(value));
    // Beyond 64 bits with sign: a number, but no integer.
    const std::string token = std::to_string(value);
    return number_float(double(value), token);
}

bool BackupRowReader::number_float(json::number_float_t value, const std::string &token)
{
    if (m_capturing) {
        m_capture.scalar(token);
    } else if (m_depth == 1) {
        // A temporary value gives the message the same text and length limit as a member's value
        // would have.
        BackupValue shown;
        shown.kind = BackupValue::Kind::Number;
        shown.text = token;
        notAnObject(shown.shownText());
    } else if (BackupValue *v = target(); v && !m_skipDepth) {
        v->kind = BackupValue::Kind::Number;
        v->number = value;
        v->text.assign(token);
    }
    return true;
}

bool BackupRowReader::string(std::string &value)
{
    if (m_capturing) {
        m_capture.string(value);
    } else if (m_depth == 1) {
        BackupValue shown;
        shown.kind = BackupValue::Kind::String;
        shown.text = value;
        notAnObject(shown.shownText());
    } else if (BackupValue *v = target(); v && !m_skipDepth) {
        v->kind = BackupValue::Kind::String;
        v->text.assign(value);
    }
    return true;
}

bool BackupRowReader::binary(json::binary_t &)
{
    return true;  // never reported for JSON text
}

void BackupRowReader::open(char bracket)
{
    if (m_capturing) {
        m_capture.open(bracket);
        return;
    }
    if (m_skipDepth) {
        // For an unknown member holding [[1]] the count goes 1, 2, 1, 0, while m_depth stays at 2.
        ++m_skipDepth;
        return;
    }
    switch (m_depth) {
        case 0:
            if (bracket != '[')
                throw std::runtime_error("Tabelle " + std::string(m_table.name) + " ist kein Array");
            m_depth = 1;
            return;
        case 1:
            if (bracket == '{') {
                // Only the kind is reset, so text and numbers of the previous row stay in place;
                // kind has to be looked at before the other fields.
                for (BackupValue &v : m_row)
                    v.kind = BackupValue::Kind::Missing;
                m_member = -1;
                m_depth = 2;
            } else {
                // A row that is an array: its text is needed for the message.
                m_capture.reset();
                m_capture.open(bracket);
                m_capturing = true;
            }
            return;
        default:
            if (target()) {
                m_capture.reset();
                m_capture.open(bracket);
                m_capturing = true;
            } else {
                m_skipDepth = 1;
            }
            return;
    }
}

void BackupRowReader::close(char bracket)
{
    if (m_capturing) {
        m_capture.close(bracket);
        if (!m_capture.closed())
            return;
        m_capturing = false;
        BackupValue captured;
        captured.kind = BackupValue::Kind::Structure;
        captured.text = m_capture.text();
        if (m_depth == 1)
            notAnObject(captured.shownText());
        // A capture at depth 2 starts only with a target, and key() leaves m_member alone while
        // capturing, so target() still points to the same column here.
        BackupValue &member = *target();
        member.kind = BackupValue::Kind::Structure;
        member.text = captured.text;
        return;
    }
    if (m_skipDepth) {
        --m_skipDepth;
        return;
    }
    if (m_depth == 2) {
        m_depth = 1;
        // The handler gets a reference to the one reused row, so it must take what it needs before
        // returning.
        m_handler(m_row);
    } else if (m_depth == 1) {
        m_depth = 0;
        m_finished = true;
    }
}

bool BackupRowReader::start_object(std::size_t)
{
    open('{');
    return true;
}

bool BackupRowReader::key(std::string &name)
{
    // Keys inside captured or skipped values must not touch m_member: with {"a":{"id":1}} the
    // inner id would otherwise be taken for the row's own column.
    if (m_capturing)
        m_capture.key(name);
    else if (!m_skipDepth && m_depth == 2)
        m_member = m_table.indexOf(name);
    return true;
}

bool BackupRowReader::end_object()
{
    close('}');
    return true;
}

bool BackupRowReader::start_array(std::size_t)
{
    open('[');
    return true;
}

bool BackupRowReader::end_array()
{
    close(']');
    return true;
}

bool BackupRowReader::parse_error(std::size_t position, const std::string &lastToken,
                                  const nlohmann::detail::exception &error)
{
    // Returning false ends sax_parse with false; the caller then builds the message from what is
    // kept here.
    m_parseError = BackupJsonError{position, lastToken.size(), error.what()};
    return false;
}
