/*
 * Gives tests one input listing and the two coloured listings expected from it, as vectors of
 * lines without line ends. Both outputs hold the same 34 lines, one with ANSI sequences and one
 * with @ codes, so a change to the sample's text usually has to be made in all three. Joined turns
 * a listing into file bytes, and WithExtraRecords makes longer inputs.
 */
#pragma once
// A made-up directory of two listings, and the colour file each flavour makes of it.

#include <string>
#include <vector>

namespace dyelist::testing::sample {

using Lines = std::vector<std::string>;

// Parentheses matter: braces would make a string of two characters. The marker and the listings
// read this while they are initialised, so it stays above them.
inline const std::string kRule70(70, '\xC4');
// Occurs in the input alone; both outputs have a bare colour code in its place.
inline const std::string kFill78(78, '\xFF');
inline const std::string kMarker = "    " + kRule70;

// These 35 lines become 34: the first two give way to one clear-screen line, and the credit ends
// the output where "ignored line" stood. T8, T10 and T12 turn into bare colour codes, while T7, T9
// and T13 pass unchanged.
inline const Lines kSample = {
    "SAMPLE DIRECTORY",
    "",
    "                 Panterrestria Wildcat! Bulletin Board Directory",
    "Sample edition                           Issue 12, May 1993",
    "Sorted by area code",
    "",
    "BBS NAME  AND NUMBER                       LOCATION",
    "SYSOP       SPEED                       DISK               NOTES",
    "--------------------",
    "",
    "",
    "SAMPLE ONE BBS                   (555) 555-0101   TESTVILLE, ZZ",
    "Sysop: A. Tester                 14400            120MB  Open 24 hours, 2 node",
    "",
    "SAMPLE TWO BBS                   (555) 555-0102   OTHERTOWN, ZZ",
    "Sysop: B. Example                2400             40MB   Evenings and weekends",
    "    Files for testing only",
    "    No fees",
    kFill78,
    kMarker,
    "T2",
    "T3",
    "T4",
    "T5",
    "T6",
    "T7",
    "T8",
    "T9",
    "T10",
    "  Sample board numbers 555 555-0198 data 555 555-0199 voice",
    "T12",
    "T13",
    "  Thank you for reading this sample of the directory!!",
    "  End of sample",
    "ignored line",
};

// Adjacent literals without a comma form one line, as with NOTES and the code after it. The space
// just before a record's notes is dropped: two follow 120MB in the input, one here.
inline const Lines kSampleAnsi = {
    "\x1b[2J\x1b[1;33;40m",
    "                 Panterrestria \x1b[36mWildcat! \x1b[33mBulletin Board Directory\x1b[35m",
    "Sample edition                           \x1b[1;37mIssue 12, May 1993\x1b[31m",
    "Sorted by area code\x1b[34m",
    "\x1b[1;37m",
    "BBS NAME  \x1b[32mAND NUMBER                       \x1b[35mLOCATION\x1b[33m",
    "SYSOP       \x1b[31mSPEED                       \x1b[36mDISK               \x1b[34mNOTES"
    "\x1b[0;36m",
    "--------------------\x1b[34m",
    "",
    "\x1b[1;37m",
    "SAMPLE ONE BBS                   \x1b[32m(555) 555-0101   \x1b[35mTESTVILLE, ZZ\x1b[33m",
    "Sysop: A. Tester                 \x1b[31m14400            \x1b[36m120MB \x1b[34mOpen 24 "
    "hours, "
    "2 node\x1b[0;36m",
    "\x1b[1;37m",
    "SAMPLE TWO BBS                   \x1b[32m(555) 555-0102   \x1b[35mOTHERTOWN, ZZ\x1b[33m",
    "Sysop: B. Example                \x1b[31m2400             \x1b[36m40MB  \x1b[34mEvenings and "
    "weekends\x1b[0;36m",
    "    Files for testing only",
    "    No fees",
    "\x1b[1;37m",
    "\x1b[34m    " + kRule70 + "\x1b[36m",
    "T2",
    "T3",
    "T4",
    "T5",
    "T6",
    "T7",
    "\x1b[35m",
    "T9",
    "\x1b[1;37m",
    "  Sample board numbers \x1b[31m555\x1b[1;37m 555-0198 data \x1b[31m555\x1b[1;37m 555-0199 "
    "voice",
    "\x1b[32m",
    "T13",
    "  Thank you for reading this sample of\x1b[33m the directory\x1b[32m.\x1b[34m",
    "  End of sample\x1b[36m",
    "C\x1b[32mO\x1b[35mL\x1b[34mO\x1b[31mR\x1b[33m by:\x1b[1;37m ZEPHRA Enterprises.\x1b[0;37m",
};

// The first line sets the colour before the clear, the reverse of the ANSI listing. Each colour
// code here names a whole colour, where \x1b[36m alone keeps the brightness set earlier.
inline const Lines kSampleWildcat = {
    "@0E@@CLS@",
    "                 Panterrestria @0B@Wildcat! @0E@Bulletin Board Directory@0D@",
    "Sample edition                           @0F@Issue 12, May 1993@0C@",
    "Sorted by area code@09@",
    "@0F@",
    "BBS NAME  @0A@AND NUMBER                       @0D@LOCATION@0E@",
    "SYSOP       @0C@SPEED                       @0B@DISK               @09@NOTES@03@",
    "--------------------@09@",
    "",
    "@0F@",
    "SAMPLE ONE BBS                   @0A@(555) 555-0101   @0D@TESTVILLE, ZZ@0E@",
    "Sysop: A. Tester                 @0C@14400            @0B@120MB @09@Open 24 hours, 2 node@03@",
    "@0F@",
    "SAMPLE TWO BBS                   @0A@(555) 555-0102   @0D@OTHERTOWN, ZZ@0E@",
    "Sysop: B. Example                @0C@2400             @0B@40MB  @09@Evenings and weekends@03@",
    "    Files for testing only",
    "    No fees",
    "@0F@",
    "@09@    " + kRule70 + "@0B@",
    "T2",
    "T3",
    "T4",
    "T5",
    "T6",
    "T7",
    "@0D@",
    "T9",
    "@0F@",
    "  Sample board numbers @0C@555@0F@ 555-0198 data @0C@555@0F@ 555-0199 voice",
    "@0A@",
    "T13",
    "  Thank you for reading this sample of@0E@ the directory@0A@.@09@",
    "  End of sample@0B@",
    "C@0A@O@0D@L@09@O@0C@R@0E@ by:@0F@ ZEPHRA Enterprises.@07@",
};

// The bytes of `lines`, each followed by CR LF.
inline std::string Joined(const Lines& lines) {
  std::string bytes;
  // {"A", ""} gives five bytes: A, CR, LF, CR, LF.
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The sample with `count` more records ("NAME", "SYSOP" and a blank line each) before its first.
inline Lines WithExtraRecords(int count) {
  Lines lines = kSample;
  // Index 11 is the "SAMPLE ONE BBS" line, so lines added above it in kSample must move this
  // number. A count of 2 gives 41 lines; zero or less adds nothing.
  for (int i = 0; i < count; ++i) lines.insert(lines.begin() + 11, {"NAME", "SYSOP", ""});
  return lines;
}

}  // namespace dyelist::testing::sample
