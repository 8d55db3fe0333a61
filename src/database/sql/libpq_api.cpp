/*
 * Asks Bibliothek for the libpq function table, naming the library by VESTRA_SONAME_PQ.
 */
#include "database/sql/libpq_api.h"

const LibpqApi &LibpqApi::get()
{
    return Bibliothek::tabelle<LibpqApi>(VESTRA_SONAME_PQ);
}
