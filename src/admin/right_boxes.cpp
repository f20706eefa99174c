/*
 * Maps the eight grant boxes to and from room right codes, in kRightBoxes order.
 */
#include "admin/right_boxes.h"

#include <algorithm>

namespace chat {

RightBoxChecks rightBoxesOf(const RightsList& rights, int32_t roomId) {
    RightBoxChecks checked{};
    for (size_t i = 0; i < kRightBoxes.size(); ++i) {
        checked[i] = rights.has(kRightBoxes[i].right, roomId);
    }
    return checked;
}

std::vector<int32_t> codesOfBoxes(const RightBoxChecks& checked) {
    std::vector<int32_t> codes;
    for (size_t i = 0; i < kRightBoxes.size(); ++i) {
        if (checked[i]) {
            codes.push_back(static_cast<int32_t>(kRightBoxes[i].right));
        }
    }
    // The codes are sorted so they are sent in ascending order, whatever the boxes' order in
    // kRightBoxes.
    std::ranges::sort(codes);
    return codes;
}

}  // namespace chat
