#pragma once

// How much the setup wizard asks: only what a first Dienst needs, or every field of the musician
// and the employer.
enum class SetupMode
{
    kurz,
    lang
};
