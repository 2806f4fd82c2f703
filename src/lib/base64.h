// Base64 (RFC 4648, standard alphabet, with padding), the form in which keys
// and signatures of the update channel are written into text files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parelia {

std::string base64_encode(std::string_view bytes);

// The bytes of `text`, blanks around it ignored; nullopt for anything that
// is not canonical base64 (a foreign character, wrong padding, stray bits),
// so that one text never stands for two different values.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace parelia
