b = True
i = 0.0
while i < 2000000:
    x = i < 0 or i >= 0 and b
    i = i + 1
print("%d" % x)
