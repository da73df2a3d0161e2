b = True
i = 0.0
while i < 2000000 and b:
    i = i + 1
print("%d" % i)
