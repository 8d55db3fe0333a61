#pragma once

class IDiensteRepository;
class QWidget;
struct Dienst;

// Before a service is saved: when it collides with another service of its musician (or is recorded
// already), asks whether to save it all the same. True when there is no collision or the user chose
// "Trotzdem speichern"; false for "Abbrechen", any other way of closing, or a parent that closed
// while asking.
bool ueberschneidungErlaubt(QWidget *parent, IDiensteRepository &repository, const Dienst &dienst);
