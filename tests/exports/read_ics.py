#!/usr/bin/python3
"""Reads an iCalendar file with Python's icalendar package, as another calendar program would, and
prints its zones and events as JSON; times of events in UTC."""
import datetime
import json
import sys

import icalendar


def utc(value):
    if value is None:
        return None
    dt = value.dt
    if not isinstance(dt, datetime.datetime):
        return dt.isoformat()
    if dt.tzinfo is None:
        raise SystemExit("floating time: " + str(dt))
    return dt.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


with open(sys.argv[1], "rb") as f:
    cal = icalendar.Calendar.from_ical(f.read())
out = {"version": str(cal.get("VERSION")), "zones": [], "events": []}
for c in cal.walk():
    if c.name == "VTIMEZONE":
        out["zones"].append(str(c.get("TZID")))
    elif c.name == "VEVENT":
        start = c.get("DTSTART")
        out["events"].append({
            "uid": str(c.get("UID")),
            "start": utc(start),
            "end": utc(c.get("DTEND")),
            "tzid": start.params.get("TZID"),
            "summary": str(c.get("SUMMARY", "")),
            "location": str(c.get("LOCATION", "")),
            "description": str(c.get("DESCRIPTION", "")),
            "dtstamp": c.get("DTSTAMP") is not None,
        })
print(json.dumps(out, ensure_ascii=False))
