-> menu
=== menu ===
+ [Option 1] You picked 1.
  -> menu
+ [Option 2] You picked 2.
  -> menu
+ [Option 3] You picked 3.
  -> menu
+ [Option 4] You picked 4.
  -> menu
+ [Option 5] You picked 5.
  -> menu
+ [Option 6] You picked 6.
  -> menu
+ [Option 7] You picked 7.
  -> menu
+ [Option 8] You picked 8.
  -> menu
+ [Option 9] You picked 9.
  -> menu
+ [Option 10] You picked 10.
  -> menu
+ [Option 11] You picked 11.
  -> menu
+ [Option 12] You picked 12.
  -> END
