// The question at the start when a game was cut off (a closed window, a
// dropped link, a crash): go on with it, or not.
#pragma once

#include <string>

// Where the cut-off game stood, as its journal tells it.
struct CutOffPlace {
    std::string name;  // empty when it was cut off before the name was given
    int day = 0;       // 0 before the first day
    int days = 0;
    std::string question;  // the question it waited for; may be empty
};

enum class ResumeAnswer { Yes, No, None };
// Asks on a cleared screen: Yes for y or yes, None when input ended (the
// window closed) before an answer came, No otherwise. The screen is
// cleared again after the answer.
ResumeAnswer askToResume(const CutOffPlace& place);
