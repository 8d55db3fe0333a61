/*
 * Obtains the table of libical functions from Bibliothek under the configured library name.
 */
#include "services/export/ical_api.h"

const IcalApi &IcalApi::get()
{
    return Bibliothek::tabelle<IcalApi>(VESTRA_SONAME_ICAL);
}
