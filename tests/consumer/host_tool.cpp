// A program of the host itself, which knows nothing of the library: its
// build and its test are all that a host that embeds the library should find
// of its own.
int main() { return 0; }
