/*
 * Builds a table of libical function pointers from a single list of names. The list is expanded
 * twice inside IcalApi, once to declare the members and once in laden() to fill them from the
 * library handle, and callers reach the result through get().
 */
#pragma once

#include <libical/ical.h>

#include "core/bibliothek.h"

// A function added here becomes both a member and a load step, so the two cannot drift apart. Code
// calling through IcalApi compiles only for names in this list.
#define VESTRA_ICAL_FUNKTIONEN(X)                                                                        \
    X(icalcomponent_new)                                                                                 \
    X(icalcomponent_new_from_string)                                                                     \
    X(icalcomponent_add_component) X(icalcomponent_add_property) X(icalcomponent_free)                   \
        X(icalcomponent_as_ical_string_r) X(icalmemory_free_buffer) X(icalproperty_new_version)          \
            X(icalproperty_new_prodid) X(icalproperty_new_calscale) X(icalproperty_new_uid)              \
                X(icalproperty_new_summary) X(icalproperty_new_location) X(icalproperty_new_description) \
                    X(icalproperty_new_dtstart) X(icalproperty_new_dtend) X(icalproperty_new_dtstamp)    \
                        X(icalproperty_add_parameter) X(icalparameter_new_tzid) X(icaltime_null_time)    \
                            X(icaltimezone_get_utc_timezone)

// The functions of libical the calendar files use, loaded with the library on first use.
struct IcalApi
{
    VESTRA_ICAL_FUNKTIONEN(VESTRA_API_FELD)
    void laden(void *handle, const char *soname) { VESTRA_ICAL_FUNKTIONEN(VESTRA_API_LADEN) }

    // Throws std::runtime_error when libical cannot be loaded.
    static const IcalApi &get();
};
