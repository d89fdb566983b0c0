// The question at the start about a cut-off game: yes, no, and no answer
// at all when the terminal went before one came.
#include "screens/resume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

// An unclear answer such as "maybe" counts as no, but an empty line is not an answer: two of them
// followed by the end of input give None. A final "y" still counts as yes when the input ends
// before its newline.
TEST(ResumeQuestion, YesNoOrNoAnswerAtAll) {
    struct Case {
        std::string keys;
        ResumeAnswer answer;
    };
    for (const Case& c : std::vector<Case>{{"y\n", ResumeAnswer::Yes},
                                           {"yes\n", ResumeAnswer::Yes},
                                           {"Y\n", ResumeAnswer::Yes},
                                           {"n\n", ResumeAnswer::No},
                                           {"maybe\n", ResumeAnswer::No},
                                           {"", ResumeAnswer::None},
                                           {"\n\n", ResumeAnswer::None},
                                           {"y", ResumeAnswer::Yes}}) {
        Session session(c.keys);
        CutOffPlace place;
        place.name = "Zed";
        place.day = 2;
        place.days = 5;
        place.question = "how many lemons to buy";
        ResumeAnswer answer = ResumeAnswer::No;
        // Running out of input must end the question in the ordinary way, with the same -1 from
        // run as a typed answer gives.
        EXPECT_EQ(session.run([&] { answer = askToResume(place); }), -1) << c.keys;
        EXPECT_EQ(answer, c.answer) << c.keys;
        // The question is expected even where no answer comes.
        EXPECT_NE(session.platform.text.find("Zed's game was cut off on day 2 of 5,"),
                  std::string::npos);
        EXPECT_NE(session.platform.text.find("how many lemons to buy"), std::string::npos);
    }
}

}  // namespace
