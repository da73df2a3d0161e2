my $s = ''; my $i = 0.0;
while ($i < 200000) { $s = $s . 'ab'; $i = $i + 1; }
die "length" unless length($s) == 400000;
printf("%d\n", $i);
