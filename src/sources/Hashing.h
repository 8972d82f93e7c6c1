#pragma once
// Hash helpers shared by the record types: an optional hashes its presence, then its value.

#include <QHashFunctions>

#include <optional>

template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed)
{
    seed = qHash(value.has_value(), seed);
    return value ? qHash(*value, seed) : seed;
}
