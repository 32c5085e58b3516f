#pragma once

#include "server/storage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace service {

// A new account, or a Czech text saying why it cannot be made.
std::variant<std::int64_t, std::string> createAccount(Storage& storage, const std::string& nick,
                                                      const std::string& password,
                                                      std::int64_t limitBytes);

// The account when the nick and password match one.
std::optional<Account> authenticate(Storage& storage, const std::string& nick,
                                    const std::string& password);

} // namespace service
