#pragma once

#include <QString>

// What the hashing worker receives: copied in, nothing shared with the caller.
struct HashArgs
{
    QString password;
    QString salt;  // Base64, as stored
    int iterations = 0;
};
