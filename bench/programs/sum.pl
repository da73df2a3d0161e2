my $i = 0.0; my $s = 0.0;
while ($i < 10000000) { $s = $s + $i; $i = $i + 1; }
printf("%d\n", $s);
