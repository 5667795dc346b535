#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Builds a quest file from a description. Statements, in order:
//   title WORDS...             the quest's title (the rest of the line)
//   reward DIFFICULTY TAG GOLD XP
//                              the rewards shown for difficulty 0, 1 or 2
//                              ('-' for no item tag)
//   step NAME [TASK]           a new step and its next-task text tag
//   trigger TAG [active] [ratchet]
//                              a new trigger of the last step
//   completion                 what follows goes to the last step's
//                              completion trigger
//   condition CLASS [not] [KEY=TYPE:VALUE ...]
//   action CLASS DELAY [KEY=TYPE:VALUE ...]
//                              of the last trigger; TYPE is s (text), i
//                              (whole number), f (number) or b (0 or 1),
//                              the keys the class stores of its own
class QuestCompiler
{
public:
    static bool Compile(const std::string& name, const std::string& text, std::vector<uint8_t>& bytes,
                        std::string& error);
};

} // namespace GAME
