// The state that both platforms' box answerers share with the tests: what the tests asked for
// and what the answerers saw. The functions of dialog_driving.h that only touch it are in
// dialog_driving.cpp; each platform's helpers fill it from its own boxes.
#ifndef PUX_TESTS_BOX_ANSWERS_H
#define PUX_TESTS_BOX_ANSWERS_H

#include <string>
#include <vector>

#include "dialog_driving.h"

namespace support
{

struct box_answers {
    bool capturing_boxes = false;
    HWND expected_box_owner = 0;
    std::vector<seen_box> captured_boxes;

    bool open_answer_pending = false;
    bool open_answer_cancels = false;
    std::string open_answer_path;
    std::string open_box_proposal;
    int open_box_count = 0;
};

extern box_answers answers;

}  // namespace support

#endif
