#include "screens/setup/setup_gemeinde_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "screens/setup/setup_input_filters.h"
#include "widgets/form_field.h"

FormField *SetupGemeindePage::addField(const QString &label, bool langOnly)
{
    auto *field = new FormField(label, this);
    layout()->addWidget(field);
    if (langOnly)
        m_langOnly.append(field);
    return field;
}

SetupGemeindePage::SetupGemeindePage(QWidget *parent) : QWidget(parent)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *heading = new QLabel(QStringLiteral("Gemeinde / Dienstgeber einrichten"), this);
    heading->setProperty("role", QStringLiteral("heading"));
    heading->setWordWrap(true);
    col->addWidget(heading);
    m_caption = new QLabel(QStringLiteral("Alle Felder (Langfassung)"), this);
    m_caption->setProperty("role", QStringLiteral("caption"));
    col->addWidget(m_caption);
    col->addSpacing(8);

    m_name = addField(QStringLiteral("Name der Gemeinde *"), false);
    m_ort = addField(QStringLiteral("Ort"), false);
    m_strasse = addField(QStringLiteral("Straße"), false);
    m_arbeitgebernummer = addField(QStringLiteral("Arbeitgebernummer"), true);
    m_personalnummer = addField(QStringLiteral("Personalnummer"), true);
    // Kilometres stay text as typed ("7,5"); the filter only keeps letters out.
    m_km = addField(QStringLiteral("Entfernungskilometer"), true);
    SetupInputFilters::decimal(m_km->lineEdit());
    m_telefon = addField(QStringLiteral("Telefon"), true);
    m_telefon->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = addField(QStringLiteral("E-Mail"), true);
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);

    col->addSpacing(16);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_back = new QPushButton(QStringLiteral("Zurück"), this);
    m_back->setAutoDefault(true);
    m_next = new QPushButton(QStringLiteral("Weiter"), this);
    m_next->setProperty("role", QStringLiteral("primary"));
    m_next->setAutoDefault(true);
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    col->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, &SetupGemeindePage::backRequested);
    connect(m_next, &QPushButton::clicked, this, &SetupGemeindePage::nextRequested);

    setLangform(false);
}

void SetupGemeindePage::setLangform(bool lang)
{
    m_lang = lang;
    m_caption->setVisible(lang);
    for (QWidget *w : std::as_const(m_langOnly))
        w->setVisible(lang);
}

bool SetupGemeindePage::validate()
{
    const QString name = m_name->text().isEmpty() ? QStringLiteral("Gemeindename erforderlich") : QString();
    m_name->setError(name);
    m_firstInvalid = name.isEmpty() ? nullptr : m_name;
    return !m_firstInvalid;
}

QWidget *SetupGemeindePage::firstField() const
{
    return m_name;
}

Gemeinde SetupGemeindePage::gemeinde() const
{
    const bool lang = m_lang;
    auto langText = [lang](const QString &text) { return lang ? text : QString(); };
    Gemeinde g;
    g.gemeindedefault = 1;
    g.name = m_name->text();
    g.ort = m_ort->text();
    g.strasse = m_strasse->text();
    g.arbeitgebernummer = langText(m_arbeitgebernummer->text());
    g.personalnummer = langText(m_personalnummer->text());
    g.km = langText(m_km->text());
    g.telefon = langText(m_telefon->text());
    g.email = langText(m_email->text());
    return g;
}
