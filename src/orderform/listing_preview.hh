#pragma once
// The listing shown plain and in colour over the form screen, and the print question.

#include "shell/program.hh"

namespace dyelist {

// Shows both previews, asks whether to print and hands over to the declined screen or to the
// order output of the chosen route.
Step PreviewListing(Program& program, int);

}  // namespace dyelist
