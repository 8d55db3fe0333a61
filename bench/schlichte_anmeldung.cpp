// The second reference of the start-up benchmark: the least a sign-in window of this kind needs, and
// nothing of the program itself. A title, two labelled fields and two buttons in the program's window
// size, drawn in the two upright Source Sans Pro faces under a short style sheet, after reading the
// accounts of a small SQLite store through one query. Linked with Qt Widgets and SQLite only.
//
// It shows what showing a sign-in screen at all costs above the empty window, so that the program's
// own share can be told apart from it.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <sqlite3.h>

namespace {

// The faces are read into memory once and stay there, as the font database expects.
void registerFaces()
{
    static QByteArray faces[2];
    const char *const names[2] = {"SourceSansPro-Regular.ttf", "SourceSansPro-Bold.ttf"};
    for (int i = 0; i < 2; ++i) {
        QFile file(QDir(QStringLiteral(VESTRA_FONT_DIR)).filePath(QString::fromLatin1(names[i])));
        if (file.open(QIODevice::ReadOnly)) {
            faces[i] = file.readAll();
            QFontDatabase::addApplicationFontFromData(faces[i]);
        }
    }
    QApplication::setFont(QFont(QStringLiteral("Source Sans Pro"), 11));
}

// Creates the accounts table on first use and reads the names, as a sign-in screen's list would.
int countAccounts()
{
    const QByteArray path = QFile::encodeName(QDir::home().filePath(QStringLiteral("schlichte_anmeldung.db")));
    sqlite3 *db = nullptr;
    int rows = 0;
    if (sqlite3_open(path.constData(), &db) == SQLITE_OK) {
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS users(user_id INTEGER PRIMARY KEY, email TEXT NOT NULL UNIQUE, "
                     "display_name TEXT, password_hash TEXT, last_login_at TEXT)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT user_id, email, display_name FROM users ORDER BY display_name", -1,
                               &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                ++rows;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    registerFaces();
    app.setStyleSheet(QStringLiteral(
        "QWidget { background: #fafafa; color: #1c1b1f; }\n"
        "QLabel#titel { font-size: 22pt; font-weight: bold; }\n"
        "QLineEdit { border: 1px solid #79747e; border-radius: 4px; padding: 8px; background: white; }\n"
        "QLineEdit:focus { border: 2px solid #2e7d32; }\n"
        "QPushButton { background: #2e7d32; color: white; border-radius: 18px; padding: 8px 24px; }\n"));
    const int accounts = countAccounts();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Anmelden"));
    window.resize(1280, 800);
    auto *column = new QVBoxLayout(&window);
    auto *title = new QLabel(QStringLiteral("Anmelden"));
    title->setObjectName(QStringLiteral("titel"));
    column->addWidget(title);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("E-Mail"), new QLineEdit);
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Passwort"), password);
    column->addLayout(form);
    column->addWidget(new QPushButton(QStringLiteral("Anmelden")));
    if (accounts == 0)
        column->addWidget(new QPushButton(QStringLiteral("Noch kein Konto? Registrieren")));
    column->addStretch();
    window.show();
    return app.exec();
}
