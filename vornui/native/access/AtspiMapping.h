// AtspiMapping.h — the toolkit's roles and states in AT-SPI's numbers and names. Internal to
// vornui/native/access/.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "vornui/access/Accessible.h"

namespace VornUI::native::access {

inline constexpr std::uint32_t kRoleApplication = 75;

/// AT-SPI's role number (AtspiRole) for `role`.
std::uint32_t AtspiRole(VornUI::access::Role role);
/// AT-SPI's role name ("push button").
const char* AtspiRoleName(VornUI::access::Role role);
/// The two 32-bit words of AT-SPI's state set (AtspiStateType bits) for `states`.
std::pair<std::uint32_t, std::uint32_t> AtspiStates(VornUI::access::StateSet states);
/// The state names AT-SPI events carry for `state` ("checked"); enabled is also "sensitive".
std::vector<const char*> AtspiStateNames(VornUI::access::State state);

}  // namespace VornUI::native::access
