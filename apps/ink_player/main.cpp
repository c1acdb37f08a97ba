// ink_player: plays a compiled ink story on the terminal, for story authors and for
// comparing our runtime with the reference one. See InkPlayer for the transcript form.
#include <iostream>
#include <string>
#include <vector>

#include "platform/ink/ink_player.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  platform::ink::InkPlayerOptions options;
  std::string error;
  if (!platform::ink::InkPlayer::ParseArgs(args, options, error)) {
    std::cerr << "ink_player: " << error << '\n' << platform::ink::InkPlayer::Usage();
    return 2;
  }
  return platform::ink::InkPlayer::Run(options, std::cin, std::cout);
}
