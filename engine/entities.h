// The character entities of text between tags, in the process's code page.
// In both: quot, lt, gt and amp, their names in any case. In UTF-8 also the
// named entities of HTML 4 (nbsp, copy, eacute, euro and the rest, names
// compared as written: Eacute is not eacute) and numeric references, decimal
// (#20013) or hexadecimal (#x6587, #X6587).
#pragma once

#include <string>

// The text the name between '&' and ';' stands for (UTF-8 in that code
// page); empty for a name neither knows, so the entity is dropped. A numeric
// reference to zero, a surrogate or past U+10FFFF gives U+FFFD.
std::string EntityText(const std::string& name);
