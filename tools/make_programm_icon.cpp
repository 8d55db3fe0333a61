// Draws the program's icon (an SVG) as a square PNG of one size at build time, for the desktop's
// icon theme, which wants pixel images beside the scalable one at the usual menu and window sizes.
//
// Usage: make_programm_icon <icon.svg> <output.png> <size in pixels>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fputs("Aufruf: make_programm_icon <icon.svg> <ausgabe.png> <größe>\n", stderr);
        return 2;
    }
    // The build has no display; the icon needs no fonts or windows, only the raster painter.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString quelle = QString::fromLocal8Bit(argv[1]);
    const QString ziel = QString::fromLocal8Bit(argv[2]);
    bool zahl = false;
    const int groesse = QString::fromLocal8Bit(argv[3]).toInt(&zahl);
    if (!zahl || groesse < 16 || groesse > 1024) {
        std::fprintf(stderr, "Ungültige Größe: %s\n", argv[3]);
        return 2;
    }

    QSvgRenderer svg(quelle);
    if (!svg.isValid()) {
        std::fprintf(stderr, "Das Icon %s ist kein lesbares SVG.\n", argv[1]);
        return 1;
    }
    QImage bild(groesse, groesse, QImage::Format_ARGB32);
    bild.fill(Qt::transparent);
    {
        QPainter maler(&bild);
        maler.setRenderHint(QPainter::Antialiasing);
        svg.render(&maler, QRectF(0, 0, groesse, groesse));
    }

    QSaveFile datei(ziel);
    if (!datei.open(QIODevice::WriteOnly) || !bild.save(&datei, "PNG") || !datei.commit()) {
        std::fprintf(stderr, "%s konnte nicht geschrieben werden.\n", argv[2]);
        return 1;
    }
    return 0;
}
