#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// A row of a joined read: text keys in a fixed order, raw values. An invalid QVariant stands for none.
class RowMap
{
public:
    RowMap() = default;
    // A whole row at once: values[i] belongs to keys[i]. Reads of many rows share one key list
    // this way instead of looking up every key of every row.
    RowMap(QStringList keys, QVariantList values) : m_keys(std::move(keys)), m_values(std::move(values))
    {
        Q_ASSERT(m_keys.size() == m_values.size());
    }

    void insert(const QString &key, const QVariant &value)
    {
        const qsizetype i = m_keys.indexOf(key);
        if (i >= 0) {
            m_values[i] = value;
            return;
        }
        m_keys.append(key);
        m_values.append(value);
    }
    QVariant value(const QString &key) const
    {
        const qsizetype i = m_keys.indexOf(key);
        return i >= 0 ? m_values.at(i) : QVariant();
    }
    bool contains(const QString &key) const { return m_keys.contains(key); }
    const QStringList &keys() const { return m_keys; }
    const QVariantList &values() const { return m_values; }
    qsizetype size() const { return m_keys.size(); }
    bool operator==(const RowMap &) const = default;

private:
    QStringList m_keys;
    QVariantList m_values;
};
