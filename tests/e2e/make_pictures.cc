// Writes the README's pictures of the program's screens into a folder
// (scripts/make-pictures.sh runs it). Usage: dyelist_pictures FOLDER

#include <cstdio>
#include <exception>
#include <filesystem>

#include "screen_pictures.hh"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[1]);
    const auto pictures = dyelist::e2e::TakePictures(DYELIST_SAMPLE_DIRECTORY);
    dyelist::e2e::WritePictures(pictures, argv[1]);
    for (const auto& picture : pictures)
      std::printf("%s.svg  %s\n", picture.name.c_str(), picture.title.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
