#pragma once

#include <libpq-fe.h>

#include "core/bibliothek.h"

#define VESTRA_PQ_FUNKTIONEN(X)                                                                                     \
    X(PQconnectdbParams)                                                                                            \
    X(PQstatus) X(PQerrorMessage) X(PQfinish) X(PQreset) X(PQexec) X(PQprepare) X(PQexecPrepared) X(PQresultStatus) \
        X(PQresultErrorField) X(PQresultErrorMessage) X(PQclear) X(PQntuples) X(PQnfields) X(PQgetvalue)            \
            X(PQgetlength) X(PQgetisnull) X(PQftype) X(PQcmdTuples) X(PQescapeIdentifier) X(PQfreemem)              \
                X(PQsetNoticeProcessor) X(PQtransactionStatus)

// The functions of libpq the server connection uses. Only a parish office's installation talks to a
// server, so the library is loaded on the first connection, never at start.
struct LibpqApi
{
    VESTRA_PQ_FUNKTIONEN(VESTRA_API_FELD)
    void laden(void *handle, const char *soname) { VESTRA_PQ_FUNKTIONEN(VESTRA_API_LADEN) }

    // Throws std::runtime_error when libpq cannot be loaded.
    static const LibpqApi &get();
};
