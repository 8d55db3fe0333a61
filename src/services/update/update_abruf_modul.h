#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QUrl>
#include <optional>

// The program's module that asks the update server with Qt Network. It is loaded on the first update
// check, so that the program starts without Qt Network and the libraries it needs. Built with the
// same compiler and Qt as the program, it takes and gives Qt values.

#define VESTRA_NETZ_MODUL "libvestra_netz.so"
#define VESTRA_NETZ_FUNKTION "vestra_update_holen"

// One GET of the version file and its bounds.
struct UpdateAbruf
{
    QUrl url;                             // https
    int headTimeoutMs = 10000;            // from sending the request to the response head
    int bodyTimeoutMs = 10000;            // from the head to the end of the body
    QList<QByteArray> extraCaCertificates;  // PEM, trusted beside the system's authorities
    qint64 maxBodyBytes = 0;
    int maxRedirects = 0;
};

// Completes on the calling thread's event loop with the body of a 200 answer, or with none on any
// failure (no connection, an untrusted certificate, a redirect to anything but https or too many of
// them, another status, a time limit passed, a body over the limit).
using VestraUpdateHolen = QFuture<std::optional<QByteArray>> (*)(const UpdateAbruf &abruf);
