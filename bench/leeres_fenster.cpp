// The reference of the start-up benchmark: an empty Qt Widgets window of the program's size, linked
// with Qt Widgets only, so that it costs what any Qt Widgets program costs and nothing more.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Leeres Fenster"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
