// DatabaseSchema.h — the creation statements of the keyboard's database and its default
// configuration rows. Files are exchanged between installations, so table and column order are
// part of the file format and must not change.
#pragma once

#include <string>
#include <utility>
#include <vector>

/// The 17 creation statements in the order they run: each table, and after every table but the
/// first its index. Filled once, thread-safely, and kept for the life of the process.
const std::vector<std::string>& CreationStatements();

/// The eleven (key, value) rows written to t_configdata under profile 1 on a new file.
const std::vector<std::pair<std::string, std::string>>& DefaultConfigRows();
