#pragma once

#include <stdexcept>
#include <string>

namespace Sql {

// A failure of either engine. what() is the engine's own message ("UNIQUE constraint failed: …",
// "duplicate key value violates unique constraint …"), so the guard logs what the engine said.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Sql
