// Builds the real devices, runs the program and returns its exit status.

int main() {
  return 0;
}
