s = ''
i = 0.0
while i < 200000:
    s = s + 'ab'
    i = i + 1
assert len(s) == 400000
print("%d" % i)
